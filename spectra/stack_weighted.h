#pragma once

// What the spectra that sum over several layer stacks share (the layer mix and the ellipsometry
// stack average): their own layer list with its "Stack list" button, the weights as fit parameters
// behind the angle and C1 ... C6, the list's stream behind the spectrum's, and the protection of the
// stacks the list uses. Spectrum is TSpectrum_simulation or TEllipsometry.

#include "spectra/layer_list.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

class QToolButton;

template <class Spectrum>
class stack_weighted : public Spectrum {
public:
    // ending follows the spectrum's caption in the caption of the list window when it is shown.
    stack_weighted(QWidget* owner, const QString& type_text, const QString& ending);
    ~stack_weighted() override;

    // The stacks and their weights, hidden until "Stack list" shows them.
    std::unique_ptr<Tlayer_list> the_layer_list;
    window_part<QToolButton> Button2{this->parts_builder()};

    // "Stack list": the list window with the spectrum's caption and the ending as caption.
    void Button2Click();

    // ---- Fit parameters: 1 the angle, 2 ... 7 C1 ... C6, 8 on the weights of the entries ----
    int32_t no_of_fit_parameters() override;
    QString name_of_fit_parameter(int32_t n) override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t n, float value) override;

    // Refuses (with a message) the deletion of the spectrum's stack or of one the list uses.
    bool delete_ok(generic_keldo_object* the_object) override;

    // The spectrum's stream, then the list's (its stacks by their position in the spectrum's stacks
    // list), then a byte of value 1.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    QString list_caption_ending_;
};
