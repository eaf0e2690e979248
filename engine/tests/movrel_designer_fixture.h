/*
 * Gives each test a fresh coating-design window and the helpers for filling, storing and saving
 * it. SetUp drops the engine fixture's window and makes a designer whose program folder is the
 * test's folder, and TearDown destroys it before the engine fixture is taken down. Tests usually
 * fill the window with add_model_and_quantity, then compare byte streams from stored and
 * list_stream, or write real files with save_as.
 */
#pragma once

// A coating-design window whose program folder is the test's folder, made hidden by FormCreate.

#include "engine/coating_design_window.h"
#include "engine/movrel_designer.h"
#include "engine/tests/engine_window_fixture.h"

#include "engine/fit_routine.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/engine_services.h"
#include "foundation/message_board.h"
#include "foundation/numerics/equation.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/main_window_service.h"
#include "integral_quantities/u_value.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectra_list.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/int_quant_view.h"
#include "views/report_w.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QCloseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>


// A coating-design window whose program folder is the test's folder.
class designer_in_folder : public TMovrel_designer {
public:
    explicit designer_in_folder(QString folder, QWidget* owner = nullptr)
        : TMovrel_designer(owner), folder_(std::move(folder))
    {
    }
    QString program_folder() const override { return folder_; }

private:
    QString folder_;
};

class movrel_designer_test : public engine_window_test {
protected:
    void SetUp() override
    {
        clear_undo_directory();
        engine_window_test::SetUp();
        // The engine fixture's window goes first, so that the designer made below is the one the
        // global window pointers name.
        window.reset();
        if (!the_color_factors)
            create_the_color_factors();
        designer = make_designer();
    }
    void TearDown() override
    {
        designer.reset();
        default_start_configuration.clear();
        engine_window_test::TearDown();
        clear_undo_directory();
    }

    std::unique_ptr<designer_in_folder> make_designer(const QStringList& arguments = {QStringLiteral("-Embedding")},
                                                      QWidget* owner = nullptr)
    {
        auto made = std::make_unique<designer_in_folder>(folder.path(), owner);
        // FormCreate runs after construction is complete, so a call to program_folder() from it
        // reaches the override and finds folder_ set.
        made->FormCreate(arguments);
        return made;
    }
    // The demonstration model with one colour coordinate computed from the first spectrum.
    void add_model_and_quantity(TMovrel_designer& target)
    {
        // A failed ASSERT leaves just this helper and the calling test goes on. The final
        // update_data gives the new quantity its value.
        build_demo_configuration(target);
        target.int_quants->new_item(QStringLiteral("Color coordinate"));
        ASSERT_EQ(target.int_quants->count(), 1);
        target.update_data();
    }
    QByteArray stored(TMovrel_designer& source, float generation, bool engine_part_only = false)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const program_generation_scope written(generation);
        // The qualified call bypasses virtual dispatch: it writes the engine's part without the
        // blocks that the designer's override appends. Both branches run under the generation held
        // by the scope object above.
        if (engine_part_only)
            source.TKELDO_98_main::store_config(buffer);
        else
            source.store_config(buffer);
        return bytes;
    }
    QByteArray list_stream(TMovrel_designer& source, float generation)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const program_generation_scope written(generation);
        source.int_quants->store_config(buffer);
        return bytes;
    }
    void save_as(TMovrel_designer& source, const QString& file)
    {
        source.ObjectSaveDialog.take(file);
        source.ObjectSaveDialog.filter_index = 1;
        ASSERT_TRUE(source.save_configuration());
    }

    std::unique_ptr<designer_in_folder> designer;
};
