// The painted pages of the operator window on the demonstration after a run of the line, at the
// window sizes of the installation's monitors: what the layout check finds in each painted picture,
// and whether the graphs use the room they have.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/line_image.h"
#include "foundation/plot/painted_picture.h"
#include "test_support/layout_check.h"
#include "test_support/placed_texts.h"

#include <QTabWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The last painting of each picture while the test lives.
struct painted_pictures {
  std::map<const QWidget *,
           std::pair<QSize, std::unique_ptr<recording_drawing_target>>>
      last;

  painted_pictures() {
    picture_painting = [this](const QWidget &shown_in,
                              QSize size) -> drawing_target * {
      auto &[at, drawing] = last[&shown_in];
      at = size;
      drawing = std::make_unique<recording_drawing_target>();
      return drawing.get();
    };
  }
  ~painted_pictures() { picture_painting = nullptr; }
};

// The x extent of the marks of the data: the small filled rectangles (bars, dots, squares).
std::pair<int, int> marks_extent(const recording_drawing_target &drawing) {
  int left = 1 << 30;
  int right = -(1 << 30);
  for (const recorded_primitive &r :
       drawing.entries(recorded_primitive::kind::rectangle)) {
    const QRect box = r.points.boundingRect();
    if (r.brush.hollow || box.width() > 10)
      continue;
    left = std::min(left, box.left());
    right = std::max(right, box.right());
  }
  return {left, right};
}

struct page_case {
  const char *tab;
  const char *picture; // object name of the line image
};

class painted_pages : public demo_installation_test {};

TEST_F(painted_pages,
       keep_their_texts_apart_and_inside_and_their_graphs_use_the_room) {
  QProcess &simulator_run = start_simulator(
      {"--seed", "3", "--cycles", "21", "--interval", "0", "--no-heartbeat"});
  ASSERT_TRUE(simulator_run.waitForFinished(120000));
  let_result_files_settle();
  Tfrontend_tovra &w = create_window();
  w.go_offline();
  for (int tick = 0; tick < 3; ++tick)
    w.process_new_results();
  ASSERT_TRUE(waiting_results().isEmpty());
  painted_pictures painted;

  const std::map<QString, line_image *> images = {
      {"History", w.Image1},
      {"Profiles", w.profile_image},
      {"Statistics graphs", w.statistics_graphs_image},
      {"Operator 1", w.op_image1}};
  for (const QSize window_size : {QSize(1600, 1000), QSize(1280, 800)})
    for (const auto &[tab, image] : images) {
      const QString row = QStringLiteral("%1 at %2 x %3")
                              .arg(tab)
                              .arg(window_size.width())
                              .arg(window_size.height());
      SCOPED_TRACE(row.toStdString());
      w.resize(window_size);
      w.show();
      for (int i = 0; i < w.PageControl->count(); ++i)
        if (w.PageControl->tabText(i) == tab)
          w.PageControl->setCurrentIndex(i);
      ASSERT_EQ(w.PageControl->tabText(w.PageControl->currentIndex()), tab);
      QCoreApplication::processEvents();
      w.update_graph();
      const auto found = painted.last.find(image);
      ASSERT_NE(found, painted.last.end()) << "the page painted its picture";
      const QSize size = found->second.first;
      const recording_drawing_target &drawing = *found->second.second;
      EXPECT_EQ(painted_faults(drawing, size), QStringList());

      const auto [left, right] = marks_extent(drawing);
      ASSERT_LT(left, right) << "the page shows data";
      // The run's data spans the time axis of the History tab, and the statistics of its panes the
      // width of their charts; the operator page's two history plots, side by side in 60 % of its
      // width, show their samples over more than a quarter of it.
      const double share = tab == "Operator 1" ? 0.25 : 0.5;
      EXPECT_GT(right - left, share * size.width())
          << "marks from x " << left << " to " << right;
    }
}

} // namespace
