#pragma once

#include "objects/exchange/poi_generic_spectrum.h"

#include <cstdint>
#include <vector>

// A range of detector pixels, first and last included.
struct pixel_range {
    int32_t first = 0;
    int32_t last = 0;
};

// Sizes a stored stream or a typed answer may ask for at most, so that neither a damaged stream
// nor a slip of the finger can claim the machine's memory.
inline constexpr int32_t ring_buffer_maximum_slots = 10000;
inline constexpr int32_t ring_buffer_maximum_points = 1 << 20;
inline constexpr int32_t floating_background_maximum_spectra = 1000;

// The last raw detector spectra of a spectrometer in a ring, each reduced to averages over a few
// pixel ranges, with the tests the acquisition devices run before they take a reference (stable,
// like dark, like background, darker than dark, brighter than background), the dark and background
// spectra made from the ring and an optional floating background: the mean of the last few
// background spectra.
class poi_spectrum_ring_buffer : public poi_kind<poi_spectrum_ring_buffer, poi_generic_spectrum> {
public:
    poi_spectrum_ring_buffer();

    std::vector<std::vector<float>> spectral_data;
    std::vector<float> wavelength;
    std::vector<float> dark_spectrum;
    std::vector<float> background_spectrum;
    std::vector<float> dark_spectrum_vector;
    std::vector<float> background_spectrum_vector;
    // buffer_size + 1 rows of range averages: one per slot, then their mean.
    std::vector<std::vector<float>> average_spectral_data;
    std::vector<std::vector<float>> floating_background_spectra;
    int32_t buffer_size = 0;
    // The slot of the newest spectrum; -1 before the first.
    int32_t buffer_position = -1;
    int32_t status = 0;
    int32_t no_pixel_ranges = 5;
    // More than 1 switches the floating background on.
    int32_t floating_background_no_spectra = 1;
    // The slot of the newest floating-background spectrum; -1 before the first.
    int32_t floating_background_counter = -1;
    int32_t floating_background_no_points = 0;
    float tolerated_deviation_in_percent = 5.0f;
    std::vector<pixel_range> pixel_ranges;
    bool learning = false;
    bool learning_first_round = false;
    bool measure_sample = false;
    bool display_sample_spectrum = false;

    void store_config(QIODevice& stream) const override;

    // ---- Set-up; after a change of size set_buffer_size first, then set_no_points ----
    // n slots (none for n < 0); new slots stay empty until set_no_points.
    void set_buffer_size(int32_t n);
    void set_no_points(int32_t n) override;
    void set_average_vectors();
    // n ranges; the average rows keep their length until set_average_vectors.
    void set_no_pixel_ranges(int32_t n);
    // With w = no_points div (2 no_pixel_ranges + 1), range i spans pixels w (2i + 1) to w (2i + 2).
    void automatic_pixel_range_selection();
    void set_buffer_position(int32_t n);

    // ---- Feeding and tests ----
    // Moves to the next slot and copies the spectrum into it when it has the slot's length.
    void absorb_new_data(const std::vector<float>& spectrum);
    // The range averages of the newest slot: the sum of the pixels from first to last divided by
    // last - first (by 1 for a range of one pixel); pixels outside the slot count as 0.
    void compute_average_vector();
    // Whether the largest deviation of a slot's range average from the mean over the slots, in
    // percent (given in difference), lies below tolerated_deviation_in_percent.
    bool spectra_are_stable(float& difference);
    // No range average of the newest spectrum above the dark's; false before the first spectrum.
    bool darker_than_dark() const;
    // Every range average of the newest spectrum at least the background's; false before the first.
    bool brighter_than_background() const;
    // Every range average of the newest spectrum within tolerated_deviation_in_percent of the
    // dark's or the background's; false before the first spectrum.
    bool is_like_dark() const;
    bool is_like_background() const;
    // The point-wise mean over all slots into an array of no_points values; any other length (or
    // a buffer without slots) gives the size message and writes nothing.
    void export_average(std::vector<float>& target) const;

    // ---- Dark and background ----
    // The point-wise mean over the slots (zeros without slots), and the mean range averages of the
    // last stability test.
    void save_as_dark();
    void zero_dark_spectrum();
    // As save_as_dark; the background then enters the floating background when that is on.
    void save_as_background();

    // ---- Floating background ----
    bool floating_background_active() const { return floating_background_no_spectra > 1; }
    void floating_background_reset_data();
    // The first spectrum fills every slot; later ones of the same length replace the oldest.
    void floating_background_absorb_new_data(const std::vector<float>& spectrum);
    // The mean of the pixel over the floating-background slots; NaN when a slot lacks it.
    float floating_background_pixel_value(int32_t index) const;

    // ---- Dialogs and displays ----
    void buffer_size_dialog();
    void floating_background_dialog();
    void tolerated_deviation_dialog();
    void show_pixel_ranges() const;
    void show_average_vectors() const;

protected:
    void read_config(QIODevice& stream) override;

private:
    bool has_newest() const;
    void move_buffer_position();
    void compute_average_vector_of(int32_t slot);
    std::vector<float> point_wise_mean() const;
    // Number of ranges that both the pixel ranges and the row hold.
    size_t ranges_in(const std::vector<float>& row) const;
    // Every range average of the newest slot against the reference vector (0 where it has none).
    template <class test>
    bool every_range(const std::vector<float>& reference, test passes) const;
};
