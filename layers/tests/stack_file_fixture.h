#pragma once

// Stacks written to files and read back: the materials TiO2, SiO2 and Glass, all of them in the
// stand-in material database, and a scratch folder for the files.

#include "foundation/tests/file_fixture.h"
#include "layers/tests/controller_fixture.h"
#include "test_support/scripted_user_dialogs.h"

class stack_file_test : public controller_test {
protected:
    void SetUp() override
    {
        controller_test::SetUp();
        scripted_dialogs().clear();
        materials.vacuum()->change_name(QStringLiteral("Vacuum"));
        materials.add_index(QStringLiteral("TiO2"), 2.4);
        materials.add_index(QStringLiteral("SiO2"), 1.46);
        materials.add_index(QStringLiteral("Glass"), 1.52);
        materials.database_names = QStringList{"TiO2", "SiO2", "Glass"};
        ASSERT_TRUE(folder.valid());
    }

    // The entry at the index takes the material (null when the list lacks it) and the thickness.
    simple_layer& set_layer(Tlayer_controller& stack, int32_t index, const QString& material, float thickness_nm,
                            bool coherent = true)
    {
        simple_layer& layer = layer_at(stack, index);
        layer.df_ptr = materials.find_exact(material);
        layer.thickness = thickness_nm * 1e-7f;
        layer.coherent = coherent;
        return layer;
    }

    file_fixture::scratch_folder folder;
};
