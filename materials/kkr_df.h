#pragma once

// The Kramers-Kronig materials: dielectric-function models whose terms flagged kkr_necessary give
// only an imaginary part, and whose real part is reconstructed by a discrete Kramers-Kronig
// transformation on the material's own equidistant grid. The flagged terms' imaginary parts are
// extended oddly to twice the grid, transformed forth and back by FFT keeping twice the real part
// of the first half of the spectrum, and the unflagged terms are added afterwards. Variant (II)
// then shifts the real part to 0 at the first grid point.
//
// kkr_df_impl<Model> holds the computation once over Tdf_model or nv_df_model.

#include "materials/df_model.h"

#include <QString>

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// The work arrays of the transform, 2N points; kept between recalculations and resized only when
// the grid's point count changes.
struct kkr_work_field {
    std::vector<float> re;
    std::vector<float> im;
};

// The real part that belongs to the imaginary part on an equidistant grid starting at 0, by the
// odd extension to 2N points, a forward FFT, twice the real part of the first half, and the
// inverse FFT; real gets w.re[0..N-1]. False, and real left as it is, when 2N is no power of two.
bool kramers_kronig_real_part(std::span<const float> imaginary, std::span<float> real, kkr_work_field& w);

// Whether 2 n is a power of two, the point counts the transform takes.
bool kkr_point_count_ok(int32_t n);

template <class Model>
class kkr_df_impl : public Model {
public:
    // The model, then type_spec and the grid: 0 to 250000 1/cm on 2048 points.
    template <class... Args>
        requires std::is_constructible_v<Model, Args...>
    explicit kkr_df_impl(Args&&... args) : Model(std::forward<Args>(args)...)
    {
        initialize(QStringLiteral("KKR dielectric function"));
    }

    kkr_work_field kkr_temp;
    // Set for the material inside a Kramers-Kronig term, whose values the term adds to its model's:
    // without terms it then adds nothing (eps 0) instead of being vacuum.
    bool inside_a_term = false;

    // Vacuum without terms (eps 0 inside a term). Every term's preparation; without flagged terms
    // the plain sum of the terms, otherwise the transformation. A point count the transform cannot
    // take is computed without it (flagged terms then give only their imaginary part), and said once
    // on the message board.
    void recalc() override;
    // The plain sum of all terms at the wavenumber, without transformation.
    void calculate_explicitly(float x_user, float& real_part, float& imag_part) const override;
    // The range dialog refuses a number of points the transform cannot take, with a message; the
    // grid then stays as it was.
    bool plain_range_dialog(int32_t mode, float& test_min, float& test_max, int32_t& test_np,
                            spec_unit_type& test_unit) override;

protected:
    // The type text of a variant.
    void initialize(const QString& type_text);

private:
    // Every flagged (or every unflagged) term added over the grid to both parts.
    void add_terms(bool flagged, std::span<float> real_part, std::span<float> imaginary_part);
    std::vector<float> grid_;
    std::vector<float> scratch_;
    // The point count the message board was told about; 0 when none.
    int32_t reported_point_count_ = 0;
};

// Subtracts the real part at the first point from the real part of every point.
void shift_real_part_to_zero(std::vector<float>& real_data);

extern template class kkr_df_impl<Tdf_model>;
extern template class kkr_df_impl<nv_df_model>;

// The older model, captioned "KKR dielectric function".
class TKKR_df : public kkr_df_impl<Tdf_model> {
    Q_OBJECT

public:
    explicit TKKR_df(QWidget* owner = nullptr);
};

// Variant (II) of the older model: "KKR dielectric function (II)"; without terms vacuum, unshifted.
class TKKR_df_zero : public TKKR_df {
    Q_OBJECT

public:
    explicit TKKR_df_zero(QWidget* owner = nullptr);

    void recalc() override;
};

class nv_KKR_df : public kkr_df_impl<nv_df_model> {
public:
    explicit nv_KKR_df(const QString& name);

protected:
    // A Tv_kkr_df_model.
    Tv_generic_keldo_object* create_view() override;
};

// Variant (II): "KKR dielectric function (II)"; without terms vacuum, unshifted.
class nv_KKR_df_zero : public nv_KKR_df {
public:
    explicit nv_KKR_df_zero(const QString& name);

    void recalc() override;
};
