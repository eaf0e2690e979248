#pragma once

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

class report_window_service;

// Exchange objects: the small objects that the programs of the installation hand each other as
// exchange files (a 4-byte version, then the object's stream). Every kind writes its parent's
// fields first, then its own.

// The exchange-file version this program writes, and the version read from the last exchange file.
extern float poi_generation;
extern float file_poi_generation;

inline constexpr float current_poi_generation = 1.03f;
// Exchange files are written and read as this object generation, whatever the program's own: their
// texts are always byte count and UTF-16, and blocks gated above it are never there.
inline constexpr float exchange_file_object_generation = 3.3f;

inline constexpr int32_t poi_type_poi = 0;
inline constexpr int32_t poi_type_generic_spectrum = 1;
inline constexpr int32_t poi_type_single_spectrum = 2;
inline constexpr int32_t poi_type_rt_spectra = 3;
inline constexpr int32_t poi_type_nk_data = 4;
inline constexpr int32_t poi_type_tanpsi_cosdelta_spectra = 5;
inline constexpr int32_t poi_type_substrate = 6;
inline constexpr int32_t poi_type_mivrex_request = 7;
inline constexpr int32_t poi_type_mivrex_result = 8;
inline constexpr int32_t poi_type_fit_parameters = 9;
inline constexpr int32_t poi_type_fit_parameter_correction_data = 10;
inline constexpr int32_t poi_type_tovra_result = 11;
inline constexpr int32_t poi_type_tovra_results = 12;
inline constexpr int32_t poi_type_spectrum_ring_buffer = 13;

// The text of a type number; "Not defined" for numbers outside the table.
QString poi_type_string(int32_t type_number);

// A number of the info texts and the result files: the platform's general format, '.' as decimal point.
QString poi_number_text(long double value);

// Line break of the info texts.
inline const QString poi_line_break = QStringLiteral("\n\r");

class POI {
public:
    POI() = default;
    virtual ~POI() = default;

    int32_t poi_type = poi_type_poi;
    // 0 after a successful read or write, -1 after a failed read, -2 after a failed write.
    int32_t state = 0;

    // Reads the object's stream. A short or damaged stream leaves the object as it was, with state
    // -1; a complete one gives state 0. The type number is read, not compared with the object's.
    void load_config(QIODevice& stream);
    virtual void store_config(QIODevice& stream) const;
    // No kind has anything to put into the workbook window.
    virtual void writetoreportwindow(report_window_service& window);
    virtual QString info() const;

    // The object as an exchange file, written safely: the complete file appears under its name in
    // one step, replacing the old one; the old file stays when anything fails (state -2).
    void writetofile(const QString& file_name);
    // Reads the object from an exchange file through a local copy, with one more attempt after
    // 100 ms; state -1 and the object as it was when both fail.
    void readfromfile(const QString& file_name);

protected:
    POI(const POI&) = default;
    POI& operator=(const POI&) = default;
    POI(POI&&) = default;
    POI& operator=(POI&&) = default;

    // The stream's fields, the parent's first; raises stream_read_error on a short or damaged stream.
    virtual void read_config(QIODevice& stream);
    // A copy of the object, and taking over the content of such a copy: load_config reads into a
    // copy and keeps it only when the whole stream was read.
    virtual std::unique_ptr<POI> clone() const;
    virtual void take_content(POI&& other);

private:
    bool read_exchange_file_once(const QString& local_copy, const QString& file_name);
};

// Gives a kind its copy and take-over, so that load_config is all or nothing for every kind.
template <class kind, class base>
class poi_kind : public base {
protected:
    std::unique_ptr<POI> clone() const override { return std::make_unique<kind>(static_cast<const kind&>(*this)); }
    void take_content(POI&& other) override { static_cast<kind&>(*this) = std::move(static_cast<kind&>(other)); }
};

// ---- Checked reading of counts and texts ----

// Raises stream_read_error unless 0 <= count and count items of at least bytes_each bytes (and at
// most maximum items) can still follow in the stream. Runs before anything is sized to a count.
void check_stream_count(const QIODevice& stream, int64_t count, int64_t bytes_each, int64_t maximum = INT32_MAX);
// A stream string that must be all there: raises stream_read_error when the stream is too short
// for it or its length is negative.
void load_checked_string(QString& text, QIODevice& stream);
