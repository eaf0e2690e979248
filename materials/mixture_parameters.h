#pragma once

// The parameter objects of the two-material mixtures: the matrix (host) and particle materials of
// the materials list with their assignment flags and the particle volume fraction f, the
// accessors a mixing formula reads the components through, and the window in which the user
// assigns the components by dropping materials on its labels "matrix_label" and "particle_label".
//
// mixture_components holds the state and logic once; TGeneric_Para_mix_df (the older model, a form
// of its own) and nv_generic_para_mix_df (the newer model, with the view Tv_generic_para_mix_df)
// add their windows. Tanisotropic_data reuses the form as the material holder of an anisotropic
// layer.

#include "foundation/plot/drawing_target.h"
#include "materials/material_drop_targets.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/type_name.h"

#include <QIODevice>
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QLineEdit;
class QTreeWidgetItem;

// True exactly for "Maxwell-Garnett model", "Bruggeman model", "Looyenga model" and "Bergman
// representation" (letter case counts): the stored materials that name a matrix and a particle.
bool is_mixed_df(const QString& type_name_text);

// The volume fraction an edit text gives: the number when it lies in 0 ... 1, otherwise none
// (the edit then shows "0.0" and f becomes 0).
bool volume_fraction_from_text(const QString& text, float& fraction);

class mixture_components {
public:
    virtual ~mixture_components() = default;

    float volume_fraction = 0.0f;
    // Materials of either model; null while unassigned.
    generic_keldo_object* matrix_df = nullptr;
    generic_keldo_object* particle_df = nullptr;
    bool matrix = false;
    bool particle = false;
    // The mixture that owns the parameters; null for a holder of its own (anisotropic data).
    generic_keldo_object* owner_mixture = nullptr;

    // Both components assigned.
    bool computable() const { return matrix && particle && matrix_df && particle_df; }
    // eps of the component at the wavenumber (1/cm) by its interpol; nothing written when null.
    void matrix_interpol(float wavenumber, float& t1, float& t2) const;
    void particle_interpol(float wavenumber, float& t1, float& t2) const;
    // Empty, an empty type name and 0 for a null component. The name of an older-model material is
    // its caption, of a newer one its object_name.
    QString matrix_name() const;
    QString particle_name() const;
    type_name matrix_type_spec() const;
    type_name particle_type_spec() const;
    color_ref matrix_color_in_list() const;
    color_ref particle_color_in_list() const;
    // update_data of each assigned component (matrix first), then its data_changed cleared.
    void update_subobjects();
    // False for the matrix and the particle material.
    bool components_may_go(const generic_keldo_object* the_object) const;

    // Assignments by a drop: refused, with a message, when the material is the owning mixture or
    // a mixture that (through its components) mixes the owner, which would close a cycle.
    bool assign_matrix_material(generic_keldo_object& material);
    bool assign_particle_material(generic_keldo_object& material);

    // byte matrix, byte particle, single volume_fraction.
    void store_parameters(QIODevice& stream) const;
    void load_parameters(QIODevice& stream);

    // The window shows f and the assigned components' names (when it exists).
    virtual void update_display() = 0;
    // The parameter object's node under the mixture's node.
    virtual void add_tree_node(QTreeWidgetItem* node) = 0;

private:
    bool assignable(generic_keldo_object& material) const;
};

// The components of a mixture (either model); null for other materials.
mixture_components* components_of(generic_keldo_object* material);
// Whether the material is the target or mixes it through its components, at any depth.
bool mixes(generic_keldo_object* material, const generic_keldo_object* target);

// The controls both parameter windows show: "Volume fraction :" with its edit ("0.0"), and the two
// component labels ("none"), which accept every drag over them.
struct mixture_parameter_controls {
    QLabel* Label1;
    QLineEdit* vf_edit;
    QLabel* Label2;
    QLabel* matrix_label;
    QLabel* Label3;
    QLabel* particle_label;

    // Builds them into the window's layout, one row each.
    explicit mixture_parameter_controls(QWidget& window);
    // f into vf_edit in the 23-character scientific form, and the names of the assigned components
    // into the labels.
    void show_fraction(float fraction) const;
    void show_names(const mixture_components& c) const;
};

// The older model's parameter form, "Generic_Para_mix_df" (691 x 148).
class TGeneric_Para_mix_df : public QWidget,
                             public mixture_components,
                             public mixture_parameter_controls,
                             public mixture_parameter_drop_target {
    Q_OBJECT

public:
    explicit TGeneric_Para_mix_df(QWidget* owner = nullptr);

    QTreeWidgetItem* my_tree_node = nullptr;

    virtual bool delete_ok(generic_keldo_object* the_object) { return components_may_go(the_object); }
    // A node named after the caption and carrying the window (window_of_tree_node), under a node
    // that belongs to a tree (object tree in use).
    virtual void create_treeview_item(QTreeWidgetItem* this_node);
    // The assigned components' names into the labels.
    virtual void Update();
    // The change handler of vf_edit: f from the text, or "0.0" written back.
    void vf_editChange();
    // The parameter stream; loading also writes f into vf_edit.
    void load_config(QIODevice& stream);
    void store_config(QIODevice& stream) const { store_parameters(stream); }

    void update_display() override { Update(); }
    void add_tree_node(QTreeWidgetItem* node) override { create_treeview_item(node); }
    void assign_matrix(generic_keldo_object& material) override { assign_matrix_material(material); }
    void assign_particle(generic_keldo_object& material) override { assign_particle_material(material); }
    void update_window() override { Update(); }
};

// The material holder of an anisotropic layer, "Anisotropic Data": "DF [x, y]: " (the matrix slot)
// and "DF [z]: " (the particle slot), without the fraction; stays on top of other windows.
class Tanisotropic_data : public TGeneric_Para_mix_df {
    Q_OBJECT

public:
    explicit Tanisotropic_data(QWidget* owner = nullptr);
};

// The newer model's parameter object, "Generic para mix df".
class nv_generic_para_mix_df : public nv_generic_keldo_object, public mixture_components {
public:
    explicit nv_generic_para_mix_df(const QString& name);

    void store_config(QIODevice& stream) override { store_parameters(stream); }
    void load_config(QIODevice& stream) override { load_parameters(stream); }
    bool delete_ok(generic_keldo_object* the_object) override { return components_may_go(the_object); }
    // The view at the stored geometry, captioned with the name, f and the names filled in.
    void show() override;
    // When the view exists: f and the names into it.
    void update_display() override;
    void add_tree_node(QTreeWidgetItem* node) override { create_treeview_item(node); }

protected:
    // A Tv_generic_para_mix_df.
    Tv_generic_keldo_object* create_view() override;
};

// The view of a parameter object: File, Update, Help and the tool panel hidden.
class Tv_generic_para_mix_df : public Tv_generic_keldo_object,
                               public mixture_parameter_controls,
                               public mixture_parameter_drop_target {
    Q_OBJECT

public:
    Tv_generic_para_mix_df();

    // The parameter object shown; null for another object.
    nv_generic_para_mix_df* parameters() const;
    // Stores f into the parameter object only.
    void vf_editChange();
    // The assigned names from the parameter object.
    void update();

    void assign_matrix(generic_keldo_object& material) override;
    void assign_particle(generic_keldo_object& material) override;
    void update_window() override { update(); }
};
