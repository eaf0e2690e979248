#pragma once

// Text elements that show one live value of the program: the stopwatch, the sample description,
// the program's name and generation, the memory in use, the rating, the database folder and the
// fit deviation. Each sets its text right before it draws as a text view; those that read the
// engine main window leave their text alone under another owner.

#include "views/text_view.h"

#include <functional>
#include <memory>

// The engine's stopwatch window, shared by every clock view.
class view_stopwatch {
public:
    virtual ~view_stopwatch() = default;
    virtual bool running() const = 0;
    virtual float stopped_time_in_secs() const = 0;
};

// The process-wide stopwatch; null until a clock view (or the engine) made it.
extern std::unique_ptr<view_stopwatch> Clock;
// Makes the stopwatch window, hidden; installed by the engine at start-up.
extern std::function<std::unique_ptr<view_stopwatch>()> create_stopwatch_window;

class clock_view : public text_view {
public:
    // "clock"; makes the stopwatch when there is none yet.
    clock_view();
    // "... running ..." while the stopwatch runs, else its stopped time in seconds; the name is
    // restored after drawing.
    void draw(drawing_target& canvas) override;
};

class sample_view : public text_view {
public:
    sample_view();
    void draw(drawing_target& canvas) override;
    // The sample description, the tilt angle (until a whole number) and the colour.
    void edit() override;
};

class version_view : public text_view {
public:
    version_view();
    void draw(drawing_target& canvas) override;
};

// The program file's name without its extension, in upper case, a blank, and the generation six
// characters wide with two decimals.
QString version_text(const QString& program_file, float generation);

class memory_usage_view : public text_view {
public:
    memory_usage_view();
    void draw(drawing_target& canvas) override;
};

class rating_view : public text_view {
public:
    rating_view();
    void draw(drawing_target& canvas) override;
};

class database_view : public text_view {
public:
    database_view();
    void draw(drawing_target& canvas) override;
};

class deviation_view : public text_view {
public:
    deviation_view();
    void draw(drawing_target& canvas) override;
};
