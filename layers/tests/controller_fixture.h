#pragma once

// Layer stacks built through the controller, as a user builds them, with the message switches and
// the consistency flag as a recomputation pass finds them (pop-ups off, English, configuration
// consistent, an empty message board); all are restored after each test.

#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "layers/layer_controller.h"
#include "layers/tests/material_fixture.h"
#include "objects/model_flags.h"

#include <gtest/gtest.h>

#include <memory>

// A stack named "Stack A" of the kinds given top-down, each appended.
inline std::unique_ptr<Tlayer_controller> stack_of(test_materials& list, const QStringList& kinds)
{
    auto stack = std::make_unique<Tlayer_controller>();
    stack->change_name(QStringLiteral("Stack A"));
    stack->the_df_list = &list;
    for (const QString& kind : kinds) {
        stack->grid_row = 0;
        stack->new_item(kind);
    }
    return stack;
}

class controller_test : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ok_ = configuration_still_ok;
        saved_popups_ = show_error_message_popups;
        saved_language_ = language;
        configuration_still_ok = true;
        show_error_message_popups = false;
        language = 1;
        create_message_board();
        message_board->clear();
    }
    void TearDown() override
    {
        destroy_message_board();
        configuration_still_ok = saved_ok_;
        show_error_message_popups = saved_popups_;
        language = saved_language_;
    }

    // A stack of the kinds given top-down, every entry of the vacuum material.
    std::unique_ptr<Tlayer_controller> stack_of(const QStringList& kinds) { return ::stack_of(materials, kinds); }

    static simple_layer& layer_at(Tlayer_controller& stack, int32_t index)
    {
        return dynamic_cast<simple_layer&>(*stack.entry(index));
    }

    QStringList board_lines() const { return message_board->lines(); }

    test_materials materials;

private:
    bool saved_ok_ = false;
    bool saved_popups_ = false;
    uint8_t saved_language_ = 1;
};
