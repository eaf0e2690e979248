#pragma once

#include <stdexcept>

// A stream whose bytes are all there but hold something this program cannot read, so reading
// cannot go on past it (an element of a type no class answers to, whose length the stream does not
// carry). Reading the file again gives the same; the text tells the user what stopped the reading.
class stream_content_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
