#pragma once

class QApplication;

// Russian texts for Qt's own dialogs and buttons, and the designed font faces
// mapped onto fonts this system has (once per run; later calls do nothing).
void setUpApplication(QApplication &app);
