/*
 * Adds a private list of layer stacks to a spectrum and appends the weights of that list to the
 * spectrum's fit parameters. Numbers up to 7 go to the Spectrum base; a higher number loses 7 and
 * addresses a list entry counted from 1, so 8 reaches the first weight. Storing and loading run
 * the base first and then the list, which is handed the spectrum's current stacks list just before
 * its own turn.
 */
#include "spectra/stack_weighted.h"

#include "foundation/byte_stream.h"
#include "foundation/user_dialogs.h"
#include "spectra/ellipsometry.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {
namespace stack_weighted_unit {

// The angle and C1 ... C6 come before the weights.
constexpr int32_t own_parameters = 7;

}  // namespace stack_weighted_unit
}  // namespace

template <class Spectrum>
stack_weighted<Spectrum>::stack_weighted(QWidget* owner, const QString& type_text, const QString& ending)
    : Spectrum(owner), the_layer_list(std::make_unique<Tlayer_list>()), list_caption_ending_(ending)
{
    the_layer_list->the_layer_stack_list = this->layer_stacks;
    this->type_spec = type_name(type_text);
    this->add_window_step([this] {
        Button2 = this->add_speed_button(QString(), QIcon(), QStringLiteral("Stack list"));
        QObject::connect(Button2, &QToolButton::clicked, this, [this] { Button2Click(); });
        // The stacks are those of the list: "Stack list" takes the place of the one stack's labels.
        this->head_panel.layer_stack_caption->setVisible(false);
        this->head_panel.stack_name->setVisible(false);
    });
}

template <class Spectrum>
stack_weighted<Spectrum>::~stack_weighted()
{
    // The list goes before the spectrum's own parts.
    the_layer_list.reset();
}

template <class Spectrum>
void stack_weighted<Spectrum>::Button2Click()
{
    // Set on every click, so a spectrum renamed since the last showing appears under its current
    // name.
    the_layer_list->change_name(this->name() + list_caption_ending_);
    show_object(*the_layer_list);
}

template <class Spectrum>
int32_t stack_weighted<Spectrum>::no_of_fit_parameters()
{
    // The count follows the list: with three entries it is 10, and parameters 8, 9 and 10 are
    // their weights.
    return stack_weighted_unit::own_parameters + the_layer_list->no_entries();
}

template <class Spectrum>
QString stack_weighted<Spectrum>::name_of_fit_parameter(int32_t n)
{
    using stack_weighted_unit::own_parameters;
    return n > own_parameters ? the_layer_list->get_stack_name(n - own_parameters)
                              : Spectrum::name_of_fit_parameter(n);
}

template <class Spectrum>
void stack_weighted<Spectrum>::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    using stack_weighted_unit::own_parameters;
    if (n <= own_parameters) {
        Spectrum::get_fit_parameter(n, decimals, value);
        return;
    }
    decimals = 4;
    value = the_layer_list->get_weight(n - own_parameters);
}

template <class Spectrum>
void stack_weighted<Spectrum>::set_fit_parameter(int32_t n, float value)
{
    using stack_weighted_unit::own_parameters;
    if (n <= own_parameters)
        Spectrum::set_fit_parameter(n, value);
    else
        the_layer_list->set_weight(n - own_parameters, value);
}

template <class Spectrum>
bool stack_weighted<Spectrum>::delete_ok(generic_keldo_object* the_object)
{
    // The list is asked first; an object it does not use must still pass the base's own check.
    if (!the_layer_list->uses_stack(the_object))
        return Spectrum::delete_ok(the_object);
    show_message(QStringLiteral("Object cannot be deleted. It is used by the spectrum ") + this->name() + u'.');
    return false;
}

template <class Spectrum>
void stack_weighted<Spectrum>::store_config(QIODevice& stream)
{
    Spectrum::store_config(stream);
    the_layer_list->the_layer_stack_list = this->layer_stacks;
    the_layer_list->store_config(stream);
    write_uint8(stream, 1);
}

template <class Spectrum>
void stack_weighted<Spectrum>::load_config(QIODevice& stream)
{
    Spectrum::load_config(stream);
    the_layer_list->the_layer_stack_list = this->layer_stacks;
    the_layer_list->load_config(stream);
    // Reading a configuration leaves the list window closed, whatever state it had before.
    the_layer_list->hide();
    // The value is discarded, but the byte must be consumed or whatever follows in the stream
    // would be read one byte off.
    read_uint8(stream);
}

// The member bodies are defined in this source file, so a further Spectrum type needs its own
// instantiation here to link.
template class stack_weighted<TSpectrum_simulation>;
template class stack_weighted<TEllipsometry>;
