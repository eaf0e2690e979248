#pragma once

// The splash window shown while the operator main window is created.

#include <QWidget>

class QLabel;

class Tsplash : public QWidget {
public:
    Tsplash();

    QLabel* Image1;
    QLabel* splash_text;
    QLabel* program_name;
    QLabel* activity_label;
};

// The splash window of the running start-up; none before and after it.
extern Tsplash* splash;
