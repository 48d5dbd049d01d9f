#pragma once

#include "grid/DataSetModel.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QTableView>

#include <functional>

namespace db {
class DataSet;
}

// The data grid of the windows: a read-only view of a dataset's rows in cursor order whose
// selected row follows the dataset's current record and moves it when the user picks another row.
// Appearance: two alternating row colours (RowColor1 for the first, third... rows), the colour of
// the title and indicator cells (FixedColor), the line colour, the font and its colour, a raised or
// flat look (Ctl3D), and the options below. A column hidden by a zero width keeps its place.
class TKlevDBGrid : public QTableView {
    Q_OBJECT
public:
    enum GridOption {
        dgTitles = 0x1,    // the column titles
        dgIndicator = 0x2, // the column marking the current row
        dgColLines = 0x4,  // lines between columns
        dgRowLines = 0x8,  // lines between rows
        dgRowSelect = 0x10 // the whole row selected
    };
    Q_DECLARE_FLAGS(GridOptions, GridOption)

    explicit TKlevDBGrid(QWidget* parent = nullptr);

    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const;
    grid::DataSetModel& Model() const { return *model_; }
    // Reads the dataset's rows at once (see grid::DataSetModel).
    void Reload() { model_->Reload(); }

    // Adds a column showing the field; returns its index.
    int AddColumn(const QString& fieldName, const QString& title, int width,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // Adds a picture column showing the picture of the field's integer value, with the text given
    // for that value as its accessible text (see grid::Column); returns its index.
    int AddPictureColumn(const QString& fieldName, const QString& title, int width,
                         const QHash<int, QString>& pictureTexts, Qt::Alignment alignment = Qt::AlignCenter);
    // The pictures of the picture columns, by index.
    void SetPictures(const QList<QIcon>& pictures) { model_->SetPictures(pictures); }
    int ColumnCount() const { return model_->ColumnCount(); }
    QString ColumnFieldName(int column) const { return model_->ColumnAt(column).fieldName; }
    // Widths are QTableView's columnWidth() and setColumnWidth().

    QColor RowColor1() const { return rowColor1_; }
    void SetRowColor1(const QColor& colour);
    QColor RowColor2() const { return rowColor2_; }
    void SetRowColor2(const QColor& colour);
    QColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(const QColor& colour);
    QColor LineColor() const { return lineColor_; }
    void SetLineColor(const QColor& colour);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& colour);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool raised);
    GridOptions Options() const { return options_; }
    void SetOptions(GridOptions options);

    // The whole appearance, taken at once: the titles are restyled once rather than once per setter.
    struct Look {
        QColor rowColor1;
        QColor rowColor2;
        QColor fixedColor;
        QColor lineColor;
        QColor fontColor;
        QFont font;
        bool ctl3D;
        GridOptions options;
    };
    Look CurrentLook() const;
    void SetLook(const Look& look);

    // Shows an error of a move that the user asked for (a pending edit that cannot be posted). By
    // default a critical message box titled "Erreur".
    std::function<void(const QString& message)> OnError;

protected:
    void changeEvent(QEvent* event) override;

private:
    class CellDelegate;

    void applyLook();
    void followDataSet(int row);
    void userMovedTo(const QModelIndex& current);
    void reportError(const QString& message);

    grid::DataSetModel* model_;
    QColor rowColor1_ = Qt::white;
    QColor rowColor2_ = Qt::white;
    QColor fixedColor_ = QColor(0xC0, 0xC0, 0xC0);
    QColor lineColor_ = QColor(0xC0, 0xC0, 0xC0);
    QColor fontColor_ = Qt::black;
    bool ctl3D_ = true;
    GridOptions options_ = GridOptions(dgTitles | dgIndicator | dgColLines | dgRowLines);
    bool following_ = false;
    bool settingLook_ = false;  // SetLook applies the look once, after its font change
    int scrollBeforeReset_ = 0; // a reload keeps the rows in view
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TKlevDBGrid::GridOptions)
