#pragma once

// "Temperature settings": the climates of the two temperature families, the basic pane
// temperatures (top block) and the ISO 52022 pane temperatures (bottom block). Each block offers
// a user climate or one of four named climates (whose numbers it shows and locks), and gives back
// its numbers, the name of the chosen climate and a short parameter text. The dialog works in
// degrees Celsius.

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One climate: inside and outside air temperature, inside and outside heat transfer coefficient,
// and a power (the input power of the basic family, the solar power of the ISO 52022 family).
struct climate_record {
    float ti = 0;
    float te = 0;
    float hi = 0;
    float he = 0;
    float power = 0;
};

class Ttemperature_settings_dialog : public QDialog {
public:
    explicit Ttemperature_settings_dialog(QWidget* owner = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QLabel* Label3;
    QLineEdit* ti_editor;
    QLineEdit* hi_editor;
    QLabel* Label4;
    QLineEdit* ta_editor;
    QLineEdit* he_editor;
    QLabel* Label7;
    QLineEdit* power_editor;
    QLabel* ISO52022_label1;
    QLabel* iso52022_Label2;
    QComboBox* iso52022_ComboBox1;
    QLabel* iso52022_label3;
    QLineEdit* ISO52022_ti_editor;
    QLineEdit* ISO52022_hi_editor;
    QLabel* iso52022_label4;
    QLineEdit* ISO52022_ta_editor;
    QLineEdit* ISO52022_he_editor;
    QLabel* iso52022_label7;
    QLineEdit* ISO52022_power_editor;
    QPushButton* ok_button;
    QPushButton* Cancel_button;

    // The named climates of the two blocks.
    climate_record summer_1, summer_2, winter_1, winter_2;
    climate_record iso52022_summer_1, iso52022_summer_2, iso52022_winter_1, iso52022_winter_2;

    // The named climates of both blocks.
    void set_default_values();
    // Fills the ten edits (temperatures in degrees Celsius).
    void set_values(float new_ti, float new_ta, float new_hi, float new_he, float new_power, float iso52022_new_ti,
                    float iso52022_new_ta, float iso52022_new_hi, float iso52022_new_he, float iso52022_new_power);
    // The texts in the current language of the word table.
    void translate();
    // The first item of the block's climates that equals the name without regard to case, with
    // its numbers; nothing for a name that is no item.
    void select_climate(const QString& climate);
    void iso52022_select_climate(const QString& climate);
    // All ten edits hold numbers.
    bool values_ok() const;
    // Each value from its edit when that holds a number; otherwise the caller's value stays.
    void get_values(float& new_ti, float& new_ta, float& new_hi, float& new_he, float& new_power,
                    float& iso52022_new_ti, float& iso52022_new_ta, float& iso52022_new_hi, float& iso52022_new_he,
                    float& iso52022_new_power) const;
    QString selected_climate() const;
    QString iso52022_selected_climate() const;
    // "(ti  hi  te  he  power)" of the edit texts.
    QString selected_parameters() const;
    QString iso52022_selected_parameters() const;

    // The block's climate choice changed.
    void ComboBox1Change();
    void iso52022_ComboBox1Change();

    // Shows the dialog modally; true after OK.
    bool show_modally();

private:
    // The controls and named climates of one block.
    struct climate_block {
        QLabel* heading;
        QLabel* climate_label;
        QComboBox* climate_box;
        QLabel* interior_label;
        QLineEdit* ti;
        QLineEdit* hi;
        QLabel* exterior_label;
        QLineEdit* ta;
        QLineEdit* he;
        QLabel* power_label;
        QLineEdit* power;
        // Summer 1, Summer 2, Winter 1, Winter 2.
        std::array<climate_record*, 4> named;
    };

    climate_block basic_;
    climate_block iso52022_;

    // The block's controls at the height top, in the tab order.
    climate_block build_block(int top, std::array<climate_record*, 4> named);
    void climate_changed(const climate_block& block);
    void select_in(const climate_block& block, const QString& climate);
    static void set_block_values(const climate_block& block, const climate_record& values);
    static bool block_values_ok(const climate_block& block);
    static void get_block_values(const climate_block& block, climate_record& values);
    static QString parameters(const climate_block& block);
};
