#pragma once

// A view page owned by a stand-in engine main window that hands out the lists of the small
// fit-parameter test model (materials, one layer stack with a thin film, one spectrum, two master
// parameters, the fit-parameter list), with the library's element classes registered.

#include "fitting/tests/fitting_fixture.h"
#include "foundation/foundation_startup.h"
#include "test_support/recording_drawing_target.h"
#include "views/tests/view_runtime_fixture.h"

#include <gtest/gtest.h>

namespace view_tests {

// The stand-in engine with the services of the model-editing grids: material picks are answered
// from picks, object commands and scripts are recorded.
struct model_engine : engine_window, view_engine_services {
    QStringList picks;
    QStringList commands;
    std::vector<QStringList> scripts;
    void execute_script(const QStringList& script) override { scripts.push_back(script); }
    QString select_material_from_database() override { return picks.isEmpty() ? QString() : picks.takeFirst(); }
    bool object_command(const QString& object_name, const QString& command) override
    {
        commands << object_name + u'|' + command;
        return true;
    }
};

class model_page : public fitting_test_support::fitting_test {
protected:
    void SetUp() override
    {
        fitting_test::SetUp();
        register_view_elements();
        page.the_boss = &engine;
        engine.lists[view_source_list::materials] = &materials;
        engine.lists[view_source_list::layer_stacks] = &stacks;
        engine.lists[view_source_list::spectra] = &spectra;
        engine.lists[view_source_list::master_parameters] = &masters;
        engine.lists[view_source_list::fit_parameters] = &fits;
        set_pixel_factors(1000, 1000);
    }
    void TearDown() override
    {
        page.clear();
        unregister_view_elements();
        reset_pixel_factors();
        suppress_thickness_information_flag = false;
        fitting_test::TearDown();
    }
    template <class Element>
    Element& add_element(const char* type)
    {
        auto* made = dynamic_cast<Element*>(page.create_element(QString::fromLatin1(type)));
        EXPECT_NE(made, nullptr) << type;
        return *made;
    }
    static std::vector<recorded_primitive> drawn(generic_view& element)
    {
        recording_drawing_target canvas;
        element.draw(canvas);
        return canvas.log;
    }
    static QStringList texts(const std::vector<recorded_primitive>& log)
    {
        QStringList found;
        for (const recorded_primitive& entry : log)
            if (entry.what == recorded_primitive::kind::text)
                found << entry.text;
        return found;
    }
    // The fill colours of the rectangles drawn, in order.
    static std::vector<color_ref> fills(const std::vector<recorded_primitive>& log)
    {
        std::vector<color_ref> found;
        logical_brush brush;
        for (const recorded_primitive& entry : log) {
            if (entry.what == recorded_primitive::kind::brush)
                brush = entry.brush;
            if (entry.what == recorded_primitive::kind::rectangle)
                found.push_back(brush.color);
        }
        return found;
    }
    QByteArray stored_element(generic_view& element, float generation)
    {
        const float saved = program_object_version;
        program_object_version = generation;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        element.store_config(buffer);
        program_object_version = saved;
        return buffer.data();
    }

    model_engine engine;
    TView_list page;
};

}  // namespace view_tests
