// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the program's title, its author and its version, beside the program's picture.
// A window of its own without an owner; it deletes itself when closed, so every opening builds
// it afresh.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace App {

class Info : public QWidget
{
    Q_OBJECT

public:
    Info();

private:
    void CreateControls();
    void Load();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label8 = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label5 = nullptr;
};

} // namespace App
