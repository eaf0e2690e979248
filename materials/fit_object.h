#pragma once

#include <QString>

#include <cstdint>

class generic_keldo_object;

// The fit-parameter interface of the small model objects whose numeric parameters the fit,
// sliders, parameter views, scripts and the fit-parameter list read and change without knowing
// what they mean (the terms of a dielectric-function model, the layers of a stack).
//
// Parameters are numbered 1..N (N = no_of_fit_parameters) without gaps; values travel as singles
// in the unit in which the user sees the parameter. For a number outside 1..N get_fit_parameter
// leaves the out-values as it initialised them and set_fit_parameter changes nothing.
// set_fit_parameter recomputes nothing: the owner's next recomputation uses the new value.
//
// The first four operations, and delete_ok, have the signatures of the same virtual operations of
// the object models' common base (generic_keldo_object), so that an object of either model that
// is also a fit_object overrides both with one set of functions; fit_object_on<Root> below makes
// such a class.
class fit_object {
public:
    fit_object() = default;
    virtual ~fit_object() = default;
    fit_object(const fit_object&) = delete;
    fit_object& operator=(const fit_object&) = delete;

    // 0 in the base.
    virtual int32_t no_of_fit_parameters();
    // Sets decimals and value for every n in 1..N; the base gives 3 and 0.
    virtual void get_fit_parameter(int32_t n, int32_t& decimals, float& value);
    // The owner's name, ": " and the parameter's name; "noname" in the base.
    virtual QString name_of_fit_parameter(int32_t n);
    // Stores the value; the base does nothing.
    virtual void set_fit_parameter(int32_t n, float value);
    // Whether parameter n is taken when a whole layer stack is dropped on the fit-parameter list;
    // true in the base.
    virtual bool fit_parameter_is_standard(int32_t n);
    // False when this object refers to the_object and would keep a dangling reference if it were
    // deleted; true in the base.
    virtual bool delete_ok(generic_keldo_object* the_object);
    // Whether parameter n belongs to fit level the_level (from 1); false in the base.
    virtual bool fit_parameter_is_level(int32_t n, int32_t the_level);
};

// An object of the model whose root is Root (Tgeneric_keldo_object, nv_generic_keldo_object or a
// class derived from either) that is also a fit_object. The operations both bases declare are
// overridden here once, with fit_object's behaviour (which is also the object base's), so that
// calls on the object are unambiguous and an override further down replaces both at once.
template <class Root>
class fit_object_on : public Root, public fit_object {
public:
    using Root::Root;

    int32_t no_of_fit_parameters() override { return fit_object::no_of_fit_parameters(); }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override
    {
        fit_object::get_fit_parameter(n, decimals, value);
    }
    QString name_of_fit_parameter(int32_t n) override { return fit_object::name_of_fit_parameter(n); }
    void set_fit_parameter(int32_t n, float value) override { fit_object::set_fit_parameter(n, value); }
    bool delete_ok(generic_keldo_object* the_object) override { return fit_object::delete_ok(the_object); }
};
