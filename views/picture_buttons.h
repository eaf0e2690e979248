#pragma once

// Picture buttons: metafile elements that act when clicked. Most write a command word into the
// engine main window's pending view command; the automation button and the two view-paging
// buttons call the window directly. Each takes its picture from a fixed file of the program's
// "pictures" folder when that file exists. Only an element owned by the engine main window acts.

#include "views/metafile_view.h"

class view_button_owner;

// What every button shares: its frame, names and picture at creation, its owner and, for the
// command buttons, the word a click leaves.
class picture_button : public metafile_view {
public:
    // The button's command word replaces the pending view command (when the engine main window
    // owns the element).
    void click(int32_t x, int32_t y, bool move) override;

protected:
    // The type name, the name, the frame and the command word, then the picture from the
    // "pictures" folder when the file is there (the source name stays empty; a missing file keeps
    // the picture there is).
    void set_button(const char* type, const char* name, int32_t new_left, int32_t new_top, int32_t new_width,
                    int32_t new_height, const char* picture_file, const char* word = "");
    // The engine main window owning the element; null for another owner.
    view_button_owner* button_owner() const;
    // The word replaces the pending view command, when the engine main window owns the element.
    void send_view_command(const QString& word) const;

private:
    QString command_word;
};

class animation_button : public picture_button {
public:
    animation_button();
};

class automation_button : public picture_button {
public:
    automation_button();

    color_ref the_color = 0;
    // The automation clock instead of "Start"/"Stop".
    bool show_time = true;

    // The metafile view's stream, the colour, then above generation 2.91 show_time.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The metafile view's dialogs, the text colour, then the question whether to show the time.
    void edit() override;
    // The picture, and with the engine main window as owner the clock or "Start"/"Stop" on it.
    void draw(drawing_target& canvas) override;
    // The automation timer on when it is off, off when it is on.
    void click(int32_t x, int32_t y, bool move) override;
};

class variation_button : public picture_button {
public:
    variation_button();
};

class fluctuation_button : public picture_button {
public:
    fluctuation_button();
};

class project_control : public picture_button {
public:
    // Requires generation 3.73.
    project_control();
    // Right of the frame's last two fifths "Next presentation page", left of its first two fifths
    // "Previous presentation page", the middle fifth (both ends included) "Presentation start".
    void click(int32_t x, int32_t y, bool move) override;
};

class next_configuration_button : public picture_button {
public:
    next_configuration_button();
};

class next_view_button : public picture_button {
public:
    next_view_button();
    void click(int32_t x, int32_t y, bool move) override;
};

class previous_view_button : public picture_button {
public:
    previous_view_button();
    void click(int32_t x, int32_t y, bool move) override;
};

// The buttons below keep the next-configuration picture when their own file is missing.
class previous_configuration_button : public next_configuration_button {
public:
    previous_configuration_button();
};

class acquire_button : public next_configuration_button {
public:
    acquire_button();
};

class start_button : public next_configuration_button {
public:
    start_button();
};
