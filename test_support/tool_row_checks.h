#pragma once

// What the tests of tool bars and button rows look at on a laid-out window: controls that overlap
// and buttons whose caption does not fit their width.

#include <QSize>
#include <QStringList>

class QWidget;

// "a / b" for every pair of visible direct children of the row whose rectangles intersect.
QStringList overlapping_children(const QWidget& row);
// The caption of every visible button among the row's direct children that its width cannot show
// whole (font metrics against the button's contents), and of every visible child that reaches
// past the row's right or bottom edge.
QStringList cut_controls(const QWidget& row);
// Resizes the window (shown), lets its layouts settle and gives what the two checks above find in
// the row and among the window's own children, the size in front of each finding.
QStringList row_faults_at(QWidget& window, const QWidget& row, QSize size);
