// SPDX-License-Identifier: GPL-3.0-or-later
// What the whole program shares, set once before its first window opens.
#pragma once

namespace App::Program {

// The faces the windows were designed with, mapped to those installed here, and the icon of
// every window. Needs the QApplication.
void SetUp();

} // namespace App::Program
