#pragma once

class QWidget;

// Widens every label, check box and radio button below root whose text does not fit
// the width it was placed with, keeping its position; those that fit stay as placed.
void widenToFitText(QWidget *root);
