// What the picture buttons and the video views ask of the window besides the view command queue:
// the automation clock, the media player and the configuration file their names are relative to.

#include "engine/keldo_98_main.h"

int32_t TKELDO_98_main::automation_clock() const
{
    return automation_time;
}

media_player& TKELDO_98_main::the_player()
{
    if (!video_player)
        video_player = make_media_player();
    return *video_player;
}

QString TKELDO_98_main::configuration_file_name() const
{
    return OpenDialog1.file_name;
}
