#include "materials/fit_object.h"

#include "objects/generic_keldo_object.h"
#include "objects/nv_generic_keldo_object.h"

#include <gtest/gtest.h>

#include <array>

namespace fit_object_test {

// A term-like object of the newer model with two parameters: a thickness held in cm and shown in
// nm, and a plain factor; it refers to one other object.
class two_parameter_object : public fit_object_on<nv_generic_keldo_object> {
public:
    two_parameter_object() : fit_object_on<nv_generic_keldo_object>(QStringLiteral("Layer 1")) {}

    double thickness_cm = 1e-5;
    float factor = 0.5f;
    generic_keldo_object* material = nullptr;

    int32_t no_of_fit_parameters() override { return 2; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override
    {
        decimals = 3;
        value = 0.0f;
        if (n == 1) {
            decimals = 1;
            value = float(thickness_cm * 1e7);
        } else if (n == 2) {
            decimals = 4;
            value = factor;
        }
    }
    QString name_of_fit_parameter(int32_t n) override
    {
        return object_name + QStringLiteral(": ") + (n == 1 ? QStringLiteral("d [nm]") : QStringLiteral("factor"));
    }
    void set_fit_parameter(int32_t n, float value) override
    {
        if (n == 1)
            thickness_cm = double(value) * 1e-7;
        else if (n == 2)
            factor = value;
    }
    bool fit_parameter_is_standard(int32_t n) override { return n == 1; }
    bool fit_parameter_is_level(int32_t n, int32_t the_level) override { return n == the_level; }
    bool delete_ok(generic_keldo_object* the_object) override { return the_object != material; }
};

// An object of the older model that implements nothing of the interface.
class silent_object : public fit_object_on<Tgeneric_keldo_object> {};

TEST(FitObject, AnObjectThatImplementsNothingHasNoParametersAndAnswersTheDefaults)
{
    fit_object plain;
    silent_object window_object;
    for (fit_object* object : std::array<fit_object*, 2>{&plain, &window_object}) {
        EXPECT_EQ(object->no_of_fit_parameters(), 0);
        int32_t decimals = -7;
        float value = -7.0f;
        object->get_fit_parameter(1, decimals, value);
        EXPECT_EQ(decimals, 3);
        EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(object->name_of_fit_parameter(1), QStringLiteral("noname"));
        object->set_fit_parameter(1, 5.0f);
        EXPECT_TRUE(object->fit_parameter_is_standard(1));
        EXPECT_TRUE(object->delete_ok(&window_object));
        for (int32_t level = -1; level <= 5; ++level)
            EXPECT_FALSE(object->fit_parameter_is_level(1, level)) << level;
    }
    // Through the object base the same answers.
    generic_keldo_object& as_object = window_object;
    EXPECT_EQ(as_object.no_of_fit_parameters(), 0);
    EXPECT_EQ(as_object.name_of_fit_parameter(1), QStringLiteral("noname"));
}

TEST(FitObject, OneSetOfOperationsServesBothTheObjectAndTheInterface)
{
    two_parameter_object layer;
    fit_object& as_fit_object = layer;
    generic_keldo_object& as_object = layer;

    EXPECT_EQ(as_fit_object.no_of_fit_parameters(), 2);
    EXPECT_EQ(as_object.no_of_fit_parameters(), 2);
    EXPECT_EQ(as_object.name_of_fit_parameter(1), QStringLiteral("Layer 1: d [nm]"));

    // Set through one base, read through the other, in the unit the user sees.
    as_fit_object.set_fit_parameter(1, 250.0f);
    int32_t decimals = 0;
    float value = 0.0f;
    as_object.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 1);
    EXPECT_FLOAT_EQ(value, 250.0f);
    EXPECT_DOUBLE_EQ(layer.thickness_cm, double(250.0f) * 1e-7);
    as_object.set_fit_parameter(2, 0.25f);
    as_fit_object.get_fit_parameter(2, decimals, value);
    EXPECT_EQ(decimals, 4);
    EXPECT_EQ(value, 0.25f);
}

TEST(FitObject, NumbersOutsideTheRangeLeaveOutValuesAtTheirInitialValuesAndChangeNothing)
{
    two_parameter_object layer;
    for (int32_t n : {0, 3, -1}) {
        int32_t decimals = 99;
        float value = 99.0f;
        layer.get_fit_parameter(n, decimals, value);
        EXPECT_EQ(decimals, 3) << n;
        EXPECT_EQ(value, 0.0f) << n;
        layer.set_fit_parameter(n, 123.0f);
        EXPECT_DOUBLE_EQ(layer.thickness_cm, 1e-5) << n;
        EXPECT_EQ(layer.factor, 0.5f) << n;
    }
}

TEST(FitObject, DeleteOkAndLevelsAsTheImplementerAnswers)
{
    two_parameter_object layer;
    silent_object material;
    silent_object other;
    layer.material = &material;
    EXPECT_FALSE(layer.delete_ok(&material));
    EXPECT_TRUE(layer.delete_ok(&other));
    // A deletion request without owner is answered by the object's own delete_ok.
    EXPECT_FALSE(layer.can_this_object_be_deleted(&material));

    EXPECT_TRUE(layer.fit_parameter_is_standard(1));
    EXPECT_FALSE(layer.fit_parameter_is_standard(2));
    EXPECT_TRUE(layer.fit_parameter_is_level(2, 2));
    EXPECT_FALSE(layer.fit_parameter_is_level(2, 1));
}

} // namespace fit_object_test
