/*
 * Keeps a mixture's two component materials and its volume fraction, and ties them to a form or a
 * view for editing. Dropped materials go through the assign functions, which search the components
 * of components for a cycle before pointer and flag are set together. Writing the fraction edit
 * fires the same handler as typing does, so code that displays a stored fraction saves it first
 * and puts it back afterwards. Loading restores the flags and the fraction but not the material
 * pointers, so these must be bound separately before computable() can hold.
 */
#include "materials/mixture_parameters.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/tree_node_window.h"
#include "foundation/byte_stream.h"
#include "foundation/user_dialogs.h"
#include "materials/dielectric_function.h"
#include "materials/layer_material_list.h"
#include "materials/mixture_binding.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <cmath>

namespace {
namespace mixture_parameters_unit {

// A component label: every drag hovering over it is accepted, so that the drag ends on it.
class drop_label : public QLabel {
public:
    drop_label(const QString& text, const char* name, QWidget* parent) : QLabel(text, parent)
    {
        setObjectName(QLatin1String(name));
        // Without this, Qt delivers none of the drag events handled below.
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    // Accepting is all the label does; the material reaches the parameters through assign_matrix
    // and assign_particle of the window around it.
    void dropEvent(QDropEvent* event) override { event->acceptProposedAction(); }
};

QString component_name(const generic_keldo_object* material)
{
    return material ? material->name() : QString();
}

void interpol_component(const generic_keldo_object* material, float wavenumber, float& t1, float& t2)
{
    // The lambda is generic because with_material passes the material as its concrete model type;
    // the cast only fits the pointer to that call, and the returned 0 is ignored.
    with_material(const_cast<generic_keldo_object*>(material), [&](const auto& twin) {
        twin.interpol(wavenumber, t1, t2);
        return 0;
    });
}

void update_component(generic_keldo_object* material)
{
    if (!material)
        return;
    material->update_data();
    // Cleared after update_data, so that a flag raised during the update does not remain set.
    material->data_changed = false;
}

QString fraction_text(float fraction)
{
    return single_to_string(fraction, 23, -1);
}

}  // namespace mixture_parameters_unit
}  // namespace

using namespace mixture_parameters_unit;

// "Add susceptibilities" also has two components but is not in this list and gives false.
bool is_mixed_df(const QString& type_name_text)
{
    return type_name_text == QLatin1String("Maxwell-Garnett model") ||
           type_name_text == QLatin1String("Bruggeman model") || type_name_text == QLatin1String("Looyenga model") ||
           type_name_text == QLatin1String("Bergman representation");
}

// The output is written only on success: "0.35" stores 0.35 and returns true, while "1.2" or text
// that is no number returns false and leaves fraction as it was. Both limits, 0 and 1, are
// accepted.
bool volume_fraction_from_text(const QString& text, float& fraction)
{
    float value = 0.0f;
    if (!number_from_string(text, value) || value < 0.0f || value > 1.0f)
        return false;
    fraction = value;
    return true;
}

// ---- mixture_components ----

void mixture_components::matrix_interpol(float wavenumber, float& t1, float& t2) const
{
    interpol_component(matrix_df, wavenumber, t1, t2);
}

void mixture_components::particle_interpol(float wavenumber, float& t1, float& t2) const
{
    interpol_component(particle_df, wavenumber, t1, t2);
}

QString mixture_components::matrix_name() const
{
    return component_name(matrix_df);
}

QString mixture_components::particle_name() const
{
    return component_name(particle_df);
}

type_name mixture_components::matrix_type_spec() const
{
    return matrix_df ? matrix_df->type_spec : type_name();
}

type_name mixture_components::particle_type_spec() const
{
    return particle_df ? particle_df->type_spec : type_name();
}

color_ref mixture_components::matrix_color_in_list() const
{
    return matrix_df ? matrix_df->color_in_list : 0;
}

color_ref mixture_components::particle_color_in_list() const
{
    return particle_df ? particle_df->color_in_list : 0;
}

void mixture_components::update_subobjects()
{
    update_component(matrix_df);
    update_component(particle_df);
}

// Compares the two direct components only; a material used deeper inside a component does not
// count here.
bool mixture_components::components_may_go(const generic_keldo_object* the_object) const
{
    return the_object != matrix_df && the_object != particle_df;
}

bool mixture_components::assignable(generic_keldo_object& material) const
{
    // Without an owning mixture no cycle can be closed through it, so the material is accepted.
    // mixes() also answers true for the owner itself, which covers a mixture dropped on its own
    // window.
    if (!owner_mixture || !mixes(&material, owner_mixture))
        return true;
    show_message(QStringLiteral("The material ") + material.name() + QStringLiteral(" mixes ") +
                 owner_mixture->name() + QStringLiteral(" itself and cannot become one of its components!"));
    return false;
}

bool mixture_components::assign_matrix_material(generic_keldo_object& material)
{
    if (!assignable(material))
        return false;
    // Pointer and flag change together after the check, so a refused material leaves the previous
    // assignment intact.
    matrix_df = &material;
    matrix = true;
    return true;
}

bool mixture_components::assign_particle_material(generic_keldo_object& material)
{
    if (!assignable(material))
        return false;
    particle_df = &material;
    particle = true;
    return true;
}

void mixture_components::store_parameters(QIODevice& stream) const
{
    write_bool(stream, matrix);
    write_bool(stream, particle);
    write_single(stream, volume_fraction);
}

// Reads in the order store_parameters writes. A flag can be true here while its pointer is still
// null; computable() tests both for that reason.
void mixture_components::load_parameters(QIODevice& stream)
{
    matrix = read_bool(stream);
    particle = read_bool(stream);
    volume_fraction = read_single(stream);
}

mixture_components* components_of(generic_keldo_object* material)
{
    // A cross-cast from the material to the separate mixture_binding interface; it yields null for
    // a null pointer and for a material that is no mixture.
    auto* mixture = dynamic_cast<mixture_binding*>(material);
    return mixture ? mixture->components() : nullptr;
}

bool mixes(generic_keldo_object* material, const generic_keldo_object* target)
{
    // A configuration may already hold a cycle that does not pass the target: the depth bound
    // (more steps than there can be distinct mixtures on a path) ends the walk there.
    struct walk {
        const generic_keldo_object* target;
        // One count for the whole walk, shared by both branches, and running out answers false.
        int budget = 4096;
        bool from(generic_keldo_object* m)
        {
            if (!m || --budget < 0)
                return false;
            if (m == target)
                return true;
            // Depth first, matrix before particle: if A mixes B and C, and B mixes the target, the
            // walk goes A, B, target and never visits C.
            mixture_components* c = components_of(m);
            return c && (from(c->matrix_df) || from(c->particle_df));
        }
    };
    return walk{target}.from(material);
}

// ---- mixture_parameter_controls ----

mixture_parameter_controls::mixture_parameter_controls(QWidget& window)
    : Label1(new QLabel(QStringLiteral("Volume fraction :"), &window)),
      vf_edit(new QLineEdit(QStringLiteral("0.0"), &window)),
      Label2(new QLabel(QStringLiteral("Matrix material : "), &window)),
      matrix_label(new drop_label(QStringLiteral("none"), "matrix_label", &window)),
      Label3(new QLabel(QStringLiteral("Particle material : "), &window)),
      particle_label(new drop_label(QStringLiteral("none"), "particle_label", &window))
{
    auto* grid = new QGridLayout(&window);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(vf_edit, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(matrix_label, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(particle_label, 2, 1);
    grid->setColumnStretch(1, 1);
}

// Setting a changed text emits textChanged, and the connected handler then stores the parsed text
// as the fraction. Callers that need the exact value must restore it afterwards.
void mixture_parameter_controls::show_fraction(float fraction) const
{
    vf_edit->setText(fraction_text(fraction));
}

// A label whose flag is not set keeps its present text, initially "none". A set flag with a null
// pointer gives an empty label.
void mixture_parameter_controls::show_names(const mixture_components& c) const
{
    if (c.matrix)
        matrix_label->setText(c.matrix_name());
    if (c.particle)
        particle_label->setText(c.particle_name());
}

// ---- TGeneric_Para_mix_df ----

TGeneric_Para_mix_df::TGeneric_Para_mix_df(QWidget* owner)
    : QWidget(owner, Qt::Window), mixture_parameter_controls(static_cast<QWidget&>(*this))
{
    setWindowTitle(QStringLiteral("Generic_Para_mix_df"));
    resize(691, 148);
    // Connected after the controls exist and hold "0.0", so building the form does not run the
    // handler.
    connect(vf_edit, &QLineEdit::textChanged, this, [this] { vf_editChange(); });
}

void TGeneric_Para_mix_df::create_treeview_item(QTreeWidgetItem* this_node)
{
    if (!use_treeview || !this_node || !this_node->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(this_node, QStringList{windowTitle()});
    set_tree_node_window(*my_tree_node, this);
}

// Refreshes the names only; the fraction edit is left alone, so text being typed is not replaced.
void TGeneric_Para_mix_df::Update()
{
    QWidget::update();
    show_names(*this);
}

void TGeneric_Para_mix_df::vf_editChange()
{
    // The parsed number goes straight into the member. For "abc" the member stays unchanged until
    // the edit is reset.
    if (!volume_fraction_from_text(vf_edit->text(), volume_fraction))
        vf_edit->setText(QStringLiteral("0.0"));
    // Setting "0.0" runs the handler again, which stores 0.
}

void TGeneric_Para_mix_df::load_config(QIODevice& stream)
{
    load_parameters(stream);
    // show_fraction triggers vf_editChange, which would replace the loaded number by the one
    // parsed from its formatted text; the copy brings back the exact value.
    const float loaded = volume_fraction;
    show_fraction(loaded);
    volume_fraction = loaded;
}

// ---- Tanisotropic_data ----

Tanisotropic_data::Tanisotropic_data(QWidget* owner) : TGeneric_Para_mix_df(owner)
{
    setWindowTitle(QStringLiteral("Anisotropic Data"));
    resize(264, 89);
    // The inherited slots serve as they are: matrix_df holds the material for x and y, particle_df
    // the one for z. The hidden edit still exists, so the inherited code can keep writing to it.
    Label2->setText(QStringLiteral("DF [x, y]: "));
    Label3->setText(QStringLiteral("DF [z]: "));
    Label1->hide();
    vf_edit->hide();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// ---- nv_generic_para_mix_df ----

nv_generic_para_mix_df::nv_generic_para_mix_df(const QString& name) : nv_generic_keldo_object(name)
{
    type_spec = type_name(QStringLiteral("Generic para mix df"));
    width = 691;
    height = 148;
}

Tv_generic_keldo_object* nv_generic_para_mix_df::create_view()
{
    return new Tv_generic_para_mix_df();
}

void nv_generic_para_mix_df::show()
{
    // Must come first, because v_object is dereferenced below without a null check.
    prepare_view();
    auto* view = dynamic_cast<Tv_generic_para_mix_df*>(v_object.data());
    if (view) {
        // The view's change handler writes into this object while the text is set, so the fraction
        // is saved and put back.
        const float fraction = volume_fraction;
        view->show_fraction(fraction);
        volume_fraction = fraction;
        view->show_names(*this);
    }
    // Qualified to call the plain widget show, passing over a show that the view class may
    // declare.
    v_object->QWidget::show();
    v_object->setFocus();
    v_object_can_be_deleted = false;
}

void nv_generic_para_mix_df::update_display()
{
    // Without a view of the expected type nothing needs refreshing, and none is created here,
    // unlike in show().
    auto* view = dynamic_cast<Tv_generic_para_mix_df*>(v_object.data());
    if (!view)
        return;
    const float fraction = volume_fraction;
    view->show_fraction(fraction);
    volume_fraction = fraction;
    view->show_names(*this);
}

// ---- Tv_generic_para_mix_df ----

Tv_generic_para_mix_df::Tv_generic_para_mix_df() : mixture_parameter_controls(static_cast<QWidget&>(*this))
{
    File1->menuAction()->setVisible(false);
    Update1->setVisible(false);
    Help1->setVisible(false);
    Panel2->hide();
    place_components();
    connect(vf_edit, &QLineEdit::textChanged, this, [this] { vf_editChange(); });
}

// Evaluated at each use, so callers must test for null when the view has no parameter object of
// this type.
nv_generic_para_mix_df* Tv_generic_para_mix_df::parameters() const
{
    return dynamic_cast<nv_generic_para_mix_df*>(my_nv_object);
}

void Tv_generic_para_mix_df::vf_editChange()
{
    float fraction = 0.0f;
    if (!volume_fraction_from_text(vf_edit->text(), fraction)) {
        // The reset runs this handler again with "0.0", which stores 0 in the parameter object;
        // hence the return without storing anything here.
        vf_edit->setText(QStringLiteral("0.0"));
        return;
    }
    if (nv_generic_para_mix_df* p = parameters())
        p->volume_fraction = fraction;
}

void Tv_generic_para_mix_df::update()
{
    QWidget::update();
    if (nv_generic_para_mix_df* p = parameters())
        show_names(*p);
}

void Tv_generic_para_mix_df::assign_matrix(generic_keldo_object& material)
{
    // The result is dropped: after a refusal the object keeps its old component, and update()
    // shows the old name.
    if (nv_generic_para_mix_df* p = parameters())
        p->assign_matrix_material(material);
}

void Tv_generic_para_mix_df::assign_particle(generic_keldo_object& material)
{
    if (nv_generic_para_mix_df* p = parameters())
        p->assign_particle_material(material);
}
