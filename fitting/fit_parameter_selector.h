#pragma once

// The fit-parameter selection window ("Fit parameter selection"): a multi-select list of lines
// that the caller fills, shows modally and reads back after OK. For parameter variations it also
// asks for a range and a number of points (variation_flag).

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class Tfit_parameter_selector : public QDialog {
    Q_OBJECT

public:
    explicit Tfit_parameter_selector(QWidget* owner = nullptr);

    bool variation_flag = false;

    QWidget* panel;
    QLabel* range_label;
    QLabel* minimum_label;
    QLabel* maximum_label;
    QLabel* points_label;
    QLineEdit* minimum_editor;
    QLineEdit* maximum_editor;
    QLineEdit* points_editor;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    QListWidget* list_box;

    // With variation_flag the panel is 82 pixels high and shows the range controls, OK and Cancel
    // at 57 pixels from its top; without, the range controls are hidden, the panel is 30 pixels
    // high and the buttons stand at 5.
    void re_scale();
    void set_lines(const QStringList& lines);
    // Whether line i (from 0) is selected.
    bool line_selected(int i) const;
    std::vector<int> selected_lines() const;
    // re_scale, then the window modally: true on OK.
    bool run();
};
