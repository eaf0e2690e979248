#pragma once

// X-ray reflectometry scans in xrdml files (XML text): the Omega positions section gives the start
// and end angle and the counted intensities, one blank between two.

#include <QString>

#include <optional>
#include <vector>

struct xrdml_scan {
    float start = 0;
    float end = 0;
    std::vector<float> values;
};

// The scan of the text: the section from the first "<positions axis="Omega"" to the first
// "</dataPoints>" after it, and inside it the texts of <startPosition>, <endPosition> and
// <intensities unit="counts">, each searched from the section's start, tags matched exactly. The
// values are the intensities divided by the largest. Nothing when a tag is missing, a position is
// no number or an intensity no integer; every intensity 0 gives a message and nothing.
std::optional<xrdml_scan> xrdml_scan_of_text(const QString& text);

// The scan of the file; nothing when it cannot be read.
std::optional<xrdml_scan> read_xrdml_file(const QString& file_name);
