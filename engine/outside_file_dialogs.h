#pragma once

// The two small windows of the engine main window's outside files and history: the position
// dialog of the position-resolved imports and the list of the session's configurations.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TKELDO_98_main;

// The file, the sample description, the position and the glass-detection limits of one import.
class Tvonardenne_exsitu_import_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tvonardenne_exsitu_import_dialog(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* sample_edit;
    QCheckBox* merge_selection;
    QComboBox* position_selector;
    QLabel* glass_detection_label;
    QLabel* YT_label;
    QLabel* YR_label;
    QLineEdit* YT_editor;
    QLineEdit* YR_editor;
    QPushButton* okbtn;
    QPushButton* cancelbtn;

    // Hides the glass-detection labels and both limit editors.
    void hide_glass_detection();

protected:
    // Return in the sample description closes the dialog as OK does.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The history lines of the session; a double click loads the configuration of a line.
class Tconfiguration_history : public QDialog {
    Q_OBJECT

public:
    explicit Tconfiguration_history(QWidget* owner = nullptr);

    QListWidget* history_list;
    TKELDO_98_main* my_keldo = nullptr;

    // Fills the list; the dialog widens to show whole lines as far as the screen allows.
    void show_lines(const QStringList& lines);
    void history_listDblClick();
};
