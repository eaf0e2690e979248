#pragma once

// Keeps the columns of a table view as wide as their captions and the texts they show, measured as
// the view draws them: whenever rows arrive, the model is filled again, cells change, the view is
// scrolled or resized, each column grows to what its caption and the rows in view (and a few
// hundred around them) need, once the view is shown. Columns never shrink while the captions stay
// the same, so a grid that refills every second does not jump; other captions start the columns
// afresh. A column the user sized with the mouse keeps that width, known by its caption, while
// rows arrive and across refills. Every column starts at `start_width` (or the width
// set_start_widths gives it) or what it needs, whichever is wider. A row-number header held to a
// fixed width grows to its numbers.
//
// The fitter belongs to the view (its child) and watches the model the view has when it is made.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

class QTableView;

class grid_column_fit : public QObject {
    Q_OBJECT

public:
    // Rows measured beyond those in view, per column and fit.
    static constexpr int measured_rows = 200;

    explicit grid_column_fit(QTableView* view, int start_width = 0);

    // What a column needs: its caption's section size (when the header shows) and its widest cell
    // among the rows measured, as the view lays them out.
    static int needed_width(const QTableView& view, int column);
    // The fit that is due runs now.
    void fit_now();
    // Whether a change asked for a fit that has not run yet.
    bool fit_due() const { return due_.isActive(); }
    // The widths the columns start at, from column 0 (those beyond start at `start_width`), such as
    // the widths a list keeps for its grid: the columns start afresh at them and grow to what they
    // need (a hidden view's once it is shown); widths the user set stay.
    void set_start_widths(std::vector<int> widths);
    // A width the caller decides (an autosize button), narrower than the start width if need be
    // but not than the column needs: the user's width of the column is forgotten and the column
    // grows from this width on.
    void set_fitted_width(int column, int width);
    // A width named from outside the grid (a configuration's width of a column): the column keeps it
    // as it keeps a width the user dragged.
    void keep_width(int column, int width);
    // Whether the user sized the column (by its caption).
    bool user_sized(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* view_;
    QObject* header_ = nullptr;
    QObject* header_viewport_ = nullptr;
    int start_width_;
    std::vector<int> start_widths_;
    QTimer due_;
    QStringList captions_;
    // The section size each caption needs, measured when first fitted: the cells change far more
    // often than the captions, the header's font or its style, which measure them afresh.
    std::vector<int> caption_widths_;
    std::vector<int> fitted_;
    QHash<QString, int> user_widths_;
    bool dragging_ = false;
    bool applying_ = false;

    QString key(int column) const;
    // Starts the columns afresh when the captions changed; measure lets them grow to what they need.
    void fit(bool measure);
    int caption_width(int column);
    void set_width(int column, int width);
    void fit_row_numbers();
    void section_resized(int column, int new_size);
};
