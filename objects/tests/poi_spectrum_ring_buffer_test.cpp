// The spectrum ring buffer: pixel ranges, the ring, the tests before a reference, dark and
// background, the floating background, its stream and its dialogs.
#include "foundation/object_generation.h"
#include "objects/exchange/poi_spectrum_ring_buffer.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

// Helpers and tests live in a namespace of the file, as the test files are compiled together.
namespace poi_spectrum_ring_buffer_test {

namespace {

// Constant spectra are fed into the ring, so every average can be worked out by hand and compared
// with slots, stability, dark and background tests, and the floating background. The ring keeps
// the newest spectra and their averages over pixel ranges, while the floating background is a
// second ring with its own counter that is fed directly or by save_as_background. The stream tests
// set the generation for writing and for reading separately, and the dialog tests queue their
// answers before the call that consumes them.
const QString size_message = "Spectral ring buffer error: Unexpected size of data field";

std::vector<float> constant(size_t points, float value)
{
    return std::vector<float>(points, value);
}

// A buffer of the given size over 11 points with one range, pixels 2 to 4 (average = sum / 2).
poi_spectrum_ring_buffer small_buffer(int32_t size)
{
    // The number of ranges has to be set before pixel_ranges[0] is assigned. Both ends of the
    // range count, so a constant spectrum of level v gives 3v / 2 = 1.5v.
    poi_spectrum_ring_buffer buffer;
    buffer.set_no_pixel_ranges(1);
    buffer.set_buffer_size(size);
    buffer.set_no_points(11);
    buffer.pixel_ranges[0] = {2, 4};
    return buffer;
}

QByteArray stream_at(const poi_spectrum_ring_buffer& buffer, float generation)
{
    // The scope object sets the program generation until the function returns, so two calls in a
    // row can write different layouts of the same buffer.
    const program_generation_scope scope(generation);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    buffer.store_config(stream);
    return stream.data();
}

// The bytes are taken by value because QBuffer needs an array it may change. The shared
// file_object_version is put back afterwards, so the generation of one load does not reach the
// next.
void load_at(poi_spectrum_ring_buffer& buffer, QByteArray bytes, float generation)
{
    const float saved = file_object_version;
    file_object_version = generation;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    buffer.load_config(stream);
    file_object_version = saved;
}

}  // namespace

TEST(poi_spectrum_ring_buffer, starts_empty)
{
    const poi_spectrum_ring_buffer buffer;
    EXPECT_EQ(buffer.poi_type, 13);
    EXPECT_EQ(buffer.buffer_size, 0);
    // A position of -1 means that no spectrum has arrived yet; the first one goes to slot 0.
    EXPECT_EQ(buffer.buffer_position, -1);
    EXPECT_EQ(buffer.no_pixel_ranges, 5);
    EXPECT_EQ(buffer.floating_background_no_spectra, 1);
    EXPECT_EQ(buffer.tolerated_deviation_in_percent, 5.0f);
    // Without data, dark or background, the comparisons have to answer false.
    EXPECT_FALSE(buffer.darker_than_dark());
    EXPECT_FALSE(buffer.is_like_background());
}

TEST(poi_spectrum_ring_buffer, automatic_pixel_ranges)
{
    poi_spectrum_ring_buffer buffer;
    buffer.set_no_points(1024);
    buffer.automatic_pixel_range_selection();
    ASSERT_EQ(buffer.pixel_ranges.size(), 5u);
    // The limits are multiples of 93, the whole part of 1024 / 11. Range i runs from (2i + 1) * 93
    // to (2i + 2) * 93, so i = 2 gives 465 to 558, and gaps of the same width lie between the
    // ranges.
    const int expected[5][2] = {{93, 186}, {279, 372}, {465, 558}, {651, 744}, {837, 930}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(buffer.pixel_ranges[i].first, expected[i][0]) << i;
        EXPECT_EQ(buffer.pixel_ranges[i].last, expected[i][1]) << i;
    }
    buffer.show_pixel_ranges();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"93 ... 186\n\r279 ... 372\n\r465 ... 558\n\r651 ... 744\n\r837 ... 930"});
}

TEST(poi_spectrum_ring_buffer, the_ring_keeps_the_newest_spectra)
{
    poi_spectrum_ring_buffer buffer = small_buffer(3);
    // Five spectra go to slots 0, 1, 2, 0, 1, so the fourth and fifth replace the first and second
    // and the third survives in slot 2.
    for (int i = 1; i <= 5; ++i)
        buffer.absorb_new_data(constant(11, float(i)));
    EXPECT_EQ(buffer.buffer_position, 1);
    EXPECT_EQ(buffer.spectral_data[0], constant(11, 4.0f));
    EXPECT_EQ(buffer.spectral_data[1], constant(11, 5.0f));
    EXPECT_EQ(buffer.spectral_data[2], constant(11, 3.0f));
    // Range 2..4 of three pixels divided by 4 - 2.
    EXPECT_EQ(buffer.average_spectral_data[1][0], 7.5f);

    // One point too few: the slot the position moves to keeps its old spectrum, and the message
    // tells of the refusal.
    buffer.absorb_new_data(constant(10, 9.0f));
    EXPECT_EQ(buffer.buffer_position, 2) << "the position moves all the same";
    EXPECT_EQ(buffer.spectral_data[2], constant(11, 3.0f));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{size_message});

    // With no slots there is nowhere to move to, so the position has to stay at -1 even though the
    // empty spectrum fits the zero points.
    poi_spectrum_ring_buffer no_slots;
    no_slots.absorb_new_data(constant(0, 0.0f));
    EXPECT_EQ(no_slots.buffer_position, -1);
}

TEST(poi_spectrum_ring_buffer, stability)
{
    poi_spectrum_ring_buffer buffer;
    buffer.set_buffer_size(3);
    buffer.set_no_points(1024);
    buffer.automatic_pixel_range_selection();
    // The start value of -1 cannot be a result, so the 0 expected below shows that the call has
    // set it.
    float difference = -1.0f;
    for (int i = 0; i < 3; ++i)
        buffer.absorb_new_data(constant(1024, 1000.0f));
    EXPECT_TRUE(buffer.spectra_are_stable(difference));
    EXPECT_EQ(difference, 0.0f);

    buffer.absorb_new_data(constant(1024, 1100.0f));
    EXPECT_FALSE(buffer.spectra_are_stable(difference));
    // The three slots average (1100 + 1000 + 1000) / 3 = 1033.33, and the brightest lies 66.67
    // above that, which is 6.45 percent. This exceeds the default tolerance of 5. The factor 94 /
    // 93 of the range average cancels out.
    EXPECT_NEAR(difference, 6.4516f, 1e-3);
    buffer.tolerated_deviation_in_percent = 7.0f;
    // Nothing has been absorbed since the last call; the higher tolerance alone changes the
    // answer.
    EXPECT_TRUE(buffer.spectra_are_stable(difference));

    buffer.show_average_vectors();
    // Slot 0 holds the brighter spectrum: 94 pixels of 1100 over 93.
    QString slot_line;
    for (int i = 0; i < 5; ++i)
        slot_line += "    " + poi_number_text(float(94 * 1100.0 / 93));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages()[0].startsWith(slot_line + "\n\r"))
        << scripted_dialogs().messages()[0].toStdString();
    // Three slots give four line ends, one more than there are slots.
    EXPECT_EQ(scripted_dialogs().messages()[0].count("\n\r"), 4);
}

TEST(poi_spectrum_ring_buffer, dark_and_background)
{
    poi_spectrum_ring_buffer buffer = small_buffer(2);
    float difference = 0.0f;
    buffer.absorb_new_data(constant(11, 10.0f));
    buffer.absorb_new_data(constant(11, 12.0f));
    buffer.spectra_are_stable(difference);
    buffer.save_as_dark();
    EXPECT_EQ(buffer.dark_spectrum, constant(11, 11.0f));
    // The mean of 10 and 12 is 11, and the range average is 3 * 11 / 2 = 16.5.
    EXPECT_EQ(buffer.dark_spectrum_vector, std::vector<float>{16.5f});

    // Two spectra are needed to push both dark ones out of the ring of two, otherwise the
    // background would be a mixture.
    buffer.absorb_new_data(constant(11, 100.0f));
    buffer.absorb_new_data(constant(11, 100.0f));
    buffer.spectra_are_stable(difference);
    buffer.save_as_background();
    EXPECT_EQ(buffer.background_spectrum_vector, std::vector<float>{150.0f});

    // The newest spectrum alone is compared, with a tolerance of 5 percent. Level 10 averages 15
    // against the dark 16.5, which is darker but 9 percent away; 11.5 gives 17.25, 4.5 percent
    // above. Against the background 150, level 96 gives 144, 4 percent below. Equality counts as
    // darker and as brighter too, as the levels 11 and 100 show.
    const struct {
        float level;
        bool darker_than_dark, like_dark, brighter_than_background, like_background;
    } cases[] = {
        {10.0f, true, false, false, false}, {11.0f, true, true, false, false},  {11.5f, false, true, false, false},
        {96.0f, false, false, false, true}, {100.0f, false, false, true, true}, {120.0f, false, false, true, false},
    };
    for (const auto& c : cases) {
        buffer.absorb_new_data(constant(11, c.level));
        EXPECT_EQ(buffer.darker_than_dark(), c.darker_than_dark) << c.level;
        EXPECT_EQ(buffer.is_like_dark(), c.like_dark) << c.level;
        EXPECT_EQ(buffer.brighter_than_background(), c.brighter_than_background) << c.level;
        EXPECT_EQ(buffer.is_like_background(), c.like_background) << c.level;
    }

    buffer.zero_dark_spectrum();
    EXPECT_EQ(buffer.dark_spectrum, constant(11, 0.0f));
    std::vector<float> average(11);
    buffer.export_average(average);
    // The last two levels absorbed in the loop, 100 and 120, are still in the ring.
    EXPECT_EQ(average, constant(11, 110.0f));
    // A target of 12 values does not fit the 11 points, so it stays untouched and the size message
    // appears.
    std::vector<float> wrong(12, -1.0f);
    buffer.export_average(wrong);
    EXPECT_EQ(wrong, constant(12, -1.0f));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{size_message});
}

TEST(poi_spectrum_ring_buffer, floating_background)
{
    poi_spectrum_ring_buffer buffer;
    // The count has to be set before floating_background_reset_data, which prepares the slots for
    // it and discards what was collected.
    buffer.floating_background_no_spectra = 3;
    buffer.floating_background_reset_data();
    EXPECT_TRUE(buffer.floating_background_active());
    // NaN marks a pixel without a value, here because nothing has been absorbed and further below
    // because pixel 2 does not exist in spectra of two pixels.
    EXPECT_TRUE(std::isnan(buffer.floating_background_pixel_value(0)));
    buffer.floating_background_absorb_new_data({1.0f, 10.0f});
    // The first spectrum goes into all three slots and leaves the counter on the last one. The
    // mean is therefore right from the start, and the next spectrum replaces slot 0.
    EXPECT_EQ(buffer.floating_background_counter, 2);
    EXPECT_EQ(buffer.floating_background_pixel_value(1), 10.0f) << "the first spectrum fills every slot";
    for (const float level : {2.0f, 3.0f, 4.0f})
        buffer.floating_background_absorb_new_data({level, 10.0f * level});
    EXPECT_EQ(buffer.floating_background_spectra,
              (std::vector<std::vector<float>>{{2.0f, 20.0f}, {3.0f, 30.0f}, {4.0f, 40.0f}}));
    // The three later spectra have replaced all copies of the first, so the mean is (2 + 3 + 4) /
    // 3 = 3.
    EXPECT_EQ(buffer.floating_background_pixel_value(0), 3.0f);
    EXPECT_EQ(buffer.floating_background_pixel_value(1), 30.0f);
    EXPECT_TRUE(std::isnan(buffer.floating_background_pixel_value(2)));

    buffer.floating_background_absorb_new_data({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning: Measured spectrum length differs from length of floating background spectra!"});
    // Unlike buffer_position after a spectrum of the wrong length, this counter does not move.
    EXPECT_EQ(buffer.floating_background_counter, 2);

    // Backgrounds saved from the ring enter it as well.
    poi_spectrum_ring_buffer ring = small_buffer(1);
    ring.floating_background_no_spectra = 2;
    ring.floating_background_reset_data();
    ring.absorb_new_data(constant(11, 4.0f));
    ring.save_as_background();
    ring.absorb_new_data(constant(11, 8.0f));
    ring.save_as_background();
    // The first save puts 4 into both floating slots and the second replaces one of them by 8, so
    // the mean is 6. The ring itself has a single slot, so each saved background is just the
    // spectrum absorbed before it.
    EXPECT_EQ(ring.floating_background_pixel_value(5), 6.0f);
}

TEST(poi_spectrum_ring_buffer, stream_with_and_without_the_floating_background_count)
{
    poi_spectrum_ring_buffer buffer = small_buffer(2);
    buffer.set_spectral_range(200.0f, 1100.0f, 11, 1);
    buffer.absorb_new_data(constant(11, 1.0f));
    buffer.absorb_new_data(constant(11, 2.0f));
    buffer.floating_background_no_spectra = 4;

    const QByteArray old_stream = stream_at(buffer, 3.3f);
    const QByteArray new_stream = stream_at(buffer, 5.24f);
    // The head of 17 bytes is followed by buffer size and position as int32 and by two spectra of
    // 11 singles: 17 + 8 + 88 = 113 bytes.
    EXPECT_EQ(old_stream.size(), 17 + 8 + 2 * 11 * 4);
    EXPECT_EQ(new_stream, old_stream + QByteArray::fromHex("04000000"));
    EXPECT_EQ(stream_at(buffer, 4.94f), new_stream) << "4.94 as a single lies above 4.94";

    poi_spectrum_ring_buffer read;
    load_at(read, new_stream, 5.24f);
    EXPECT_EQ(read.state, 0);
    EXPECT_EQ(read.floating_background_no_spectra, 4);
    EXPECT_EQ(read.buffer_size, 2);
    EXPECT_EQ(read.buffer_position, 1);
    EXPECT_EQ(read.spectral_data, buffer.spectral_data);
    EXPECT_EQ(read.min, 200.0f);

    load_at(read, old_stream, 3.3f);
    EXPECT_EQ(read.state, 0);
    // The object still held the count 4 from the load before. A stream without the count has to
    // set it back to 1 and not keep the old value.
    EXPECT_EQ(read.floating_background_no_spectra, 1);

    // Damaged streams leave the buffer as it was.
    const auto with_int32_at = [&new_stream](int offset, int32_t value) {
        // The stream has no version in front, so the point count is at offset 12, the buffer size
        // at 17 and the floating background count in the last four bytes.
        QByteArray changed = new_stream;
        changed.replace(offset, 4, QByteArray(reinterpret_cast<const char*>(&value), 4));
        return changed;
    };
    // Cutting 5 bytes removes the count and one byte of the last spectrum. The huge sizes must be
    // refused before memory is requested for them, and a count of 0 is as invalid as a negative
    // size.
    for (const QByteArray& damaged :
         {new_stream.left(new_stream.size() - 5), with_int32_at(17, 1 << 28), with_int32_at(17, -1),
          with_int32_at(12, 1 << 28), with_int32_at(new_stream.size() - 4, 0),
          with_int32_at(new_stream.size() - 4, 1 << 30)}) {
        // A new buffer with one slot for each case, so that a size of 2 taken from the stream
        // would be seen.
        poi_spectrum_ring_buffer kept = small_buffer(1);
        load_at(kept, damaged, 5.24f);
        EXPECT_EQ(kept.state, -1);
        EXPECT_EQ(kept.buffer_size, 1);
        EXPECT_EQ(kept.no_points, 11);
    }
}

TEST(poi_spectrum_ring_buffer, dialogs)
{
    poi_spectrum_ring_buffer buffer;
    scripted_dialogs().queue_text("7");
    buffer.buffer_size_dialog();
    EXPECT_EQ(buffer.buffer_size, 7);
    // There is one average vector more than there are slots.
    EXPECT_EQ(buffer.average_spectral_data.size(), 8u);
    // Text that is no number, a negative size and one that is too large all leave the buffer size
    // as it was.
    for (const char* refused : {"seven", "-3", "100000"}) {
        scripted_dialogs().queue_text(refused);
        buffer.buffer_size_dialog();
        EXPECT_EQ(buffer.buffer_size, 7) << refused;
    }
    EXPECT_EQ(scripted_dialogs().log.front().caption, "Spectrum ring buffer");
    EXPECT_EQ(scripted_dialogs().log.front().text, "Buffer size: ");

    scripted_dialogs().clear();
    // Message boxes take their answers from the same queue.
    scripted_dialogs().queue_text("many");
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text("");
    scripted_dialogs().queue_text("0");
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text("4");
    buffer.floating_background_dialog();
    EXPECT_EQ(buffer.floating_background_no_spectra, 4);
    EXPECT_EQ(buffer.floating_background_spectra.size(), 4u);
    // Accepting a number also resets the floating background, so its four slots wait for a first
    // spectrum.
    EXPECT_EQ(buffer.floating_background_counter, -1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList({"many could not be converted to a number of floating background spectra. Try again!",
                           "0 could not be converted to a number of floating background spectra. Try again!"}));
    // Cancel ends the repeated question and keeps the count.
    scripted_dialogs().queue_cancel();
    buffer.floating_background_dialog();
    EXPECT_EQ(buffer.floating_background_no_spectra, 4);

    scripted_dialogs().clear();
    // No answer is queued here, and the log must show that the dialog asks once and does not
    // repeat the question.
    buffer.tolerated_deviation_dialog();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].text, "Tolerated deviation for stability check [%]: ");
    scripted_dialogs().queue_text("2.5");
    buffer.tolerated_deviation_dialog();
    EXPECT_EQ(buffer.tolerated_deviation_in_percent, 2.5f);
    scripted_dialogs().queue_text("2,5");
    buffer.tolerated_deviation_dialog();
    EXPECT_EQ(buffer.tolerated_deviation_in_percent, 2.5f);
}

}  // namespace poi_spectrum_ring_buffer_test
