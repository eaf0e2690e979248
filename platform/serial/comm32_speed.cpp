/*
 * Reads the terminal's current settings as a termios2 block and writes them back with only the
 * speed replaced, given as a plain number under BOTHER.
 */
#include "platform/serial/comm32_speed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

bool set_any_baud_rate(int handle, int32_t baud)
{
    termios2 block{};
    if (ioctl(handle, TCGETS2, &block) != 0)
        return false;
    block.c_cflag &= ~tcflag_t(CBAUD);
    block.c_cflag |= BOTHER;
    block.c_ispeed = speed_t(baud);
    block.c_ospeed = speed_t(baud);
    return ioctl(handle, TCSETS2, &block) == 0;
}
