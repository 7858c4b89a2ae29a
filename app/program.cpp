// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/fonts.h"
#include "app/pictures.h"

#include <QApplication>

namespace App::Program {

// Sets application-wide fonts and icon; main runs it once after QApplication exists, before Form1.
void SetUp()
{
    Fonts::InstallSubstitutes();
    QApplication::setWindowIcon(Pictures::AppIcon());
}

} // namespace App::Program
