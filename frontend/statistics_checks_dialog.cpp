#include "frontend/statistics_checks_dialog.h"

#include "foundation/number_text.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace statistics_checks_dialog_unit {

const char* const labels[] = {"Name of specification", "VN", "Parameter name", "Quantity (avg, range, sigma)",
                              "Target value", "Tolerated minimum", "Tolerated maximum", "Display: Minimum",
                              "Display: Maximum", "Display: Ticklength", "Display: Decimals",
                              "Critical quantity (yes/no)"};

}  // namespace statistics_checks_dialog_unit
}  // namespace

TStatistics_checks_dialog::TStatistics_checks_dialog(QWidget* owner) : Tdialog_prototype(owner)
{
    using namespace statistics_checks_dialog_unit;
    setWindowTitle(QStringLiteral("Statistical specifications"));
    group_rows = 13;
    set_grid_rows(13);
    set_grid_columns(2 + most_specifications);
    for (int i = 0; i < 12; ++i)
        item_names[size_t(i + 1)] = QLatin1String(labels[i]);
    my_text[0][0] = QStringLiteral("Statistical target specifications");
    group_color[0] = rgb_color(192, 192, 192);

    range_minimum = new QLineEdit(Panel1);
    range_maximum = new QLineEdit(Panel1);
    auto* row = static_cast<QBoxLayout*>(Panel1->layout());
    int at = 1;
    row->insertWidget(at++, new QLabel(QStringLiteral("Analyze measurements taken between"), Panel1));
    row->insertWidget(at++, range_minimum);
    row->insertWidget(at++, new QLabel(QStringLiteral("and"), Panel1));
    row->insertWidget(at++, range_maximum);
    row->insertWidget(at, new QLabel(QStringLiteral("mm"), Panel1));
}

void TStatistics_checks_dialog::fill(const statistics_test& specifications, float minimum, float maximum)
{
    const size_t n = std::min(specifications.target_checks.size(), size_t(most_specifications));
    for (size_t i = 0; i < n; ++i) {
        const statistics_target& t = specifications.target_checks[i];
        const int column = int(i) + 2;
        const QString texts[] = {t.target_name, t.vn, t.parameter_name, t.checked_quantity};
        for (int k = 0; k < 4; ++k)
            set_text(k + 1, column, texts[k]);
        const float numbers[] = {t.target_value, t.tolerated_min, t.tolerated_max,
                                 t.display_min,  t.display_max,   t.display_tick_length};
        for (int k = 0; k < 6; ++k)
            set_text(k + 5, column, single_to_string(numbers[k], 10, t.decimals));
        set_text(11, column, QString::number(t.decimals));
        set_text(12, column, t.parameter_critical_for_rejection ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    range_minimum->setText(single_to_string(minimum, 10, 0));
    range_maximum->setText(single_to_string(maximum, 10, 0));
}

std::vector<specification_texts> TStatistics_checks_dialog::specifications() const
{
    std::vector<specification_texts> result;
    for (int column = 2; column < 2 + most_specifications && !text_at(1, column).isEmpty(); ++column) {
        specification_texts texts;
        for (int k = 0; k < 12; ++k)
            texts[size_t(k)] = text_at(k + 1, column);
        result.push_back(texts);
    }
    return result;
}
