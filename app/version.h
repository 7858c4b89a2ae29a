// SPDX-License-Identifier: GPL-3.0-or-later
// The version of the program and the date it was released, as the About box shows them.
#pragma once

inline constexpr char VersionText[] = "0.1";
inline constexpr char VersionDate[] = "11 March 2014";
