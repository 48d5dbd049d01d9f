/*
 * Shows a dataset's rows in a table view and keeps two positions in step: the dataset's current
 * record and the view's current index. A move in the dataset arrives through the model and is
 * mirrored by followDataSet(); a move by the user arrives from the selection model and is passed
 * on by userMovedTo(). The following_ flag keeps the first path from triggering the second. The
 * look lives in plain fields: the delegate reads the row, line and font colours while painting,
 * and applyLook() pushes the rest to the headers and the frame.
 */
#include "KlevDBGrid.h"

#include "base/Errors.h"

#include <QEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <exception>

// Paints the row colours, the font colour and the chosen lines of each cell.
class TKlevDBGrid::CellDelegate : public QStyledItemDelegate {
public:
    // The grid is both the Qt parent, which deletes the delegate, and the source of its colours,
    // so grid_ stays valid as long as the delegate is in use.
    explicit CellDelegate(TKlevDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // The base call fills the option from the model, so it has to run first or it would overwrite
    // the colours set here. Rows count from 0: row 0 takes rowColor1_, row 1 takes rowColor2_, row
    // 2 takes rowColor1_ again.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = index.row() % 2 == 0 ? grid_->rowColor1_ : grid_->rowColor2_;
        option->palette.setColor(QPalette::Text, grid_->fontColor_);
        // A picture alone in its cell is placed as the column aligns its cells.
        if (option->features & QStyleOptionViewItem::HasDecoration) {
            option->decorationAlignment = grid_->model_->ColumnAt(index.column()).alignment;
            option->decorationPosition = QStyleOptionViewItem::Top;
            option->decorationSize = QSize(16, 16);
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The lines are drawn after the cell, otherwise its background would cover them. The
        // painter is shared with the other cells, hence the save and restore around the pen
        // change.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(grid_->lineColor_);
        // The right and bottom of a QRect are its last pixels inside, so the lines fall within the
        // cell and are not painted over by the next one.
        const QRect& cell = option.rect;
        if (grid_->options_ & dgColLines)
            painter->drawLine(cell.topRight(), cell.bottomRight());
        if (grid_->options_ & dgRowLines)
            painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        painter->restore();
    }

private:
    TKlevDBGrid* grid_;
};

TKlevDBGrid::TKlevDBGrid(QWidget* parent) : QTableView(parent), model_(new grid::DataSetModel(this)) {
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own grid is off because the delegate draws column and row lines separately, as
    // dgColLines and dgRowLines ask.
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    OnError = [this](const QString& message) {
        QMessageBox::critical(this, QStringLiteral("Erreur"), message);
    };
    connect(model_, &grid::DataSetModel::currentRowChanged, this, &TKlevDBGrid::followDataSet);
    connect(model_, &grid::DataSetModel::loadFailed, this, &TKlevDBGrid::reportError);
    // A reset loses the scroll position, so it is noted before the reset and put back after it.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { scrollBeforeReset_ = verticalScrollBar()->value(); });
    // updateGeometries() comes first because it recomputes the scroll bar's range for the new row
    // count; setValue() clamps to that range. With fewer rows than before, the view ends at the
    // new maximum.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        updateGeometries();
        verticalScrollBar()->setValue(scrollBeforeReset_);
    });
    // setModel() installs a new selection model, so this connection has to come after it. Another
    // call to setModel() would leave the connection on the old one.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { userMovedTo(current); });
    applyLook();
}

void TKlevDBGrid::SetDataSet(db::DataSet* dataSet) {
    model_->SetDataSet(dataSet);
}

db::DataSet* TKlevDBGrid::DataSet() const {
    return model_->DataSet();
}

int TKlevDBGrid::AddColumn(const QString& fieldName, const QString& title, int width,
                           Qt::Alignment alignment) {
    // The model has to hold the column before the view can size it, so the width is set second,
    // with the index the model returned.
    const int column = model_->AddColumn(fieldName, title, alignment);
    setColumnWidth(column, width);
    return column;
}

int TKlevDBGrid::AddPictureColumn(const QString& fieldName, const QString& title, int width,
                                  const QHash<int, QString>& pictureTexts, Qt::Alignment alignment) {
    const int column = model_->AddPictureColumn(fieldName, title, alignment, pictureTexts);
    setColumnWidth(column, width);
    return column;
}

// The row colours are read by the delegate at each paint, so a repaint is enough. The fixed, line
// and font colours are also part of the header style, which is why their setters go through
// applyLook().
void TKlevDBGrid::SetRowColor1(const QColor& colour) {
    rowColor1_ = colour;
    viewport()->update();
}

void TKlevDBGrid::SetRowColor2(const QColor& colour) {
    rowColor2_ = colour;
    viewport()->update();
}

void TKlevDBGrid::SetFixedColor(const QColor& colour) {
    fixedColor_ = colour;
    applyLook();
}

void TKlevDBGrid::SetLineColor(const QColor& colour) {
    lineColor_ = colour;
    applyLook();
}

void TKlevDBGrid::SetFontColor(const QColor& colour) {
    fontColor_ = colour;
    applyLook();
}

void TKlevDBGrid::SetCtl3D(bool raised) {
    ctl3D_ = raised;
    applyLook();
}

void TKlevDBGrid::SetOptions(GridOptions options) {
    options_ = options;
    applyLook();
}

TKlevDBGrid::Look TKlevDBGrid::CurrentLook() const {
    // The values follow the order of Look's members. Several neighbours share a type, so a wrong
    // order would still compile.
    return {rowColor1_, rowColor2_, fixedColor_, lineColor_, fontColor_, font(), ctl3D_, options_};
}

void TKlevDBGrid::SetLook(const Look& look) {
    rowColor1_ = look.rowColor1;
    rowColor2_ = look.rowColor2;
    fixedColor_ = look.fixedColor;
    lineColor_ = look.lineColor;
    fontColor_ = look.fontColor;
    ctl3D_ = look.ctl3D;
    options_ = look.options;
    // setFont() can send a FontChange to changeEvent() at once, or nothing when the font is
    // unchanged. The flag mutes the first case and the explicit applyLook() below covers both.
    settingLook_ = true;
    setFont(look.font);
    settingLook_ = false;
    applyLook();
}

void TKlevDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Row height and indicator width are computed from the font, so a font set directly on the
    // grid has to go through applyLook() again.
    if (event->type() == QEvent::FontChange && !settingLook_)
        applyLook();
}

void TKlevDBGrid::applyLook() {
    horizontalHeader()->setVisible(options_ & dgTitles);
    verticalHeader()->setVisible(options_ & dgIndicator);
    setSelectionBehavior(options_ & dgRowSelect ? QAbstractItemView::SelectRows
                                                : QAbstractItemView::SelectItems);

    // The title and indicator cells: raised, or flat with the grid's lines.
    const QString border = ctl3D_ ? QStringLiteral("border: 1px outset %1;").arg(fixedColor_.name())
                                  : QStringLiteral("border: none; border-right: 1px solid %1; "
                                                   "border-bottom: 1px solid %1;")
                                        .arg(lineColor_.name());
    const QString style = QStringLiteral("QHeaderView::section { background-color: %1; color: %2; "
                                         "padding: 0px 2px; %3 }")
                              .arg(fixedColor_.name(), fontColor_.name(), border);
    // Restyling a header is costly: only when the style really changes.
    if (horizontalHeader()->styleSheet() != style) {
        horizontalHeader()->setStyleSheet(style);
        verticalHeader()->setStyleSheet(style);
    }
    setFrameShape(ctl3D_ ? QFrame::StyledPanel : QFrame::Box);
    setFrameShadow(ctl3D_ ? QFrame::Sunken : QFrame::Plain);

    // Rows are as high as the font plus 4 pixels, so a font 16 pixels high gives rows of 20. The
    // indicator column is as wide as the character U+25BA in the same font plus 8 pixels.
    const QFontMetrics metrics(font());
    verticalHeader()->setMinimumSectionSize(metrics.height() + 4);
    verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    verticalHeader()->setFixedWidth(metrics.horizontalAdvance(QChar(0x25BA)) + 8);
    viewport()->update();
}

void TKlevDBGrid::followDataSet(int row) {
    // Changing the current index below fires currentChanged, which calls userMovedTo(). The flag
    // makes that call return at once instead of sending the move back to the dataset.
    following_ = true;
    // A negative row means there is no current record, so both the selection and the current index
    // are dropped.
    if (row < 0) {
        selectionModel()->clear();
    } else {
        // The dataset knows rows only, so the user's column is kept; column 0 serves when there
        // was no current cell.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        // Rows widens the selection to the full line. NoUpdate is zero, so without dgRowSelect it
        // adds nothing and just the one cell is selected.
        const auto flags =
            QItemSelectionModel::ClearAndSelect |
            (options_ & dgRowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
        const QModelIndex index = model_->index(row, column);
        selectionModel()->setCurrentIndex(index, flags);
        scrollTo(index);
    }
    following_ = false;
}

void TKlevDBGrid::userMovedTo(const QModelIndex& current) {
    // Moves made by followDataSet() or while the model changes its rows are not the user's. A move
    // to another column of the same row leaves the dataset alone, so it does not touch a pending
    // edit.
    if (following_ || model_->ChangingRows() || !current.isValid() || current.row() == model_->CurrentRow())
        return;
    // The view has already moved when this runs. If the dataset refuses, the error is reported and
    // the selection goes back to the row the dataset is still on. The exception is stopped here
    // because it must not travel through Qt's signal code.
    try {
        model_->MoveToRow(current.row());
    } catch (const std::exception& e) {
        // base::Exception carries its message as a QString; other exceptions offer just what(),
        // read as text in the local 8-bit encoding.
        const auto* error = dynamic_cast<const base::Exception*>(&e);
        reportError(error ? error->message() : QString::fromLocal8Bit(e.what()));
        followDataSet(model_->CurrentRow());
    }
}

void TKlevDBGrid::reportError(const QString& message) {
    // Calling an empty std::function would throw, so clearing OnError silences the messages.
    if (OnError)
        OnError(message);
}
