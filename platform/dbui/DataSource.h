#pragma once

#include "db/DataSet.h"
#include "ui/ExitCheck.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace dbui {

class DataLink;

// Binds data-aware controls to a dataset: they show its current record, follow its cursor and write
// their fields through it.
//
// A control keeps the text being typed until the user leaves it (its exit check) or the dataset
// posts: the source wraps the dataset's BeforePost so that its controls write their pending text
// first, then the handler that was there runs. A handler assigned after the wrapping replaces it;
// the source wraps again whenever a control gets pending text, so the order of assignment does not
// matter.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    void SetDataSet(db::DataSet* dataSet);
    db::DataSet* DataSet() const { return dataSet_; }

    // A disabled source ignores its dataset: its controls are empty and cannot be changed.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // On (the default): changing a value in a control puts a browsing dataset into Edit state. Off:
    // the controls refuse changes while the dataset is browsing.
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit);

    // The dataset's state; Inactive without a dataset or while disabled.
    db::DataSetState State() const;

    // Puts a browsing dataset into Edit state when AutoEdit is on (errors pass to the caller).
    void Edit();

    // Writes the pending text of every control to its field. A value the field refuses gives the
    // focus to its control and passes the error on.
    void UpdateRecord();

    // Run after the controls have followed the change; field is the changed value, nullptr when the
    // record moved, was re-read or several values changed.
    std::function<void(db::Field* field)> OnDataChange;
    std::function<void()> OnStateChange;

    // Shows an error met while carrying out a user's change in a control or while following the
    // dataset. By default a critical message box titled "Erreur".
    std::function<void(const QString& message)> OnError;
    // Passes the error to OnError; the silent abort (base::EAbort) is not shown.
    void ReportError(const std::exception& error);

signals:
    void dataChanged(db::Field* field);
    void stateChanged();

private:
    friend class DataLink;
    struct PostHook;

    void connectDataSet();
    void disconnectDataSet();
    void installPostHook();
    void removePostHook();
    bool following() const;
    void onStateChanged();
    void onDataChanged(db::Field* field);
    void onOpened();
    // The dataset, its state or the enabled flag changed: every control shows what it now binds to.
    void sourceChanged();

    QPointer<db::DataSet> dataSet_;
    QList<QMetaObject::Connection> connections_;
    QList<DataLink*> links_;
    bool enabled_ = true;
    bool autoEdit_ = true;
};

// What every data-aware control shares: its source, its field, its read-only flag, and the text
// typed but not yet written. Leaving the control writes that text (ui::ExitCheck).
class DataLink : public ui::ExitCheck {
public:
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void SetDataSource(dbui::DataSource* source);
    dbui::DataSource* DataSource() const { return source_; }
    // The field's name, matched without regard to case. A name that the open dataset lacks is
    // reported through the source's OnError; the control then stays empty.
    void SetDataField(const QString& name);
    const QString& DataField() const { return fieldName_; }
    // A read-only control never changes its field.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // The bound field of the source's open dataset; nullptr when there is none.
    db::Field* Field() const;
    // The control holds a change that is not written to the field yet.
    bool Modified() const { return modified_; }

    // Writes the pending change (errors pass, the change stays pending).
    void checkOnExit() override { UpdateData(); }

protected:
    explicit DataLink(QWidget& control);
    ~DataLink() override;

    // Shows the value of the field (empty for nullptr).
    virtual void ShowValue(const db::Field* field) = 0;
    // Lets the user change the value, or stops it.
    virtual void SetEditable(bool editable) = 0;
    // Writes the control's value to the field.
    virtual void WriteValue(db::Field& field) = 0;

    // Whether the user may change the value now (an automatic Edit included).
    bool CanEdit() const;
    // The user changes the value: puts the dataset into Edit state when needed. False when the change
    // is refused (an error is reported, a silent abort is not).
    bool BeginChange();
    // The user's change was refused after it reached the control: the control stops accepting
    // changes and shows the field again once the current event is over.
    void Refuse();
    // The control now holds a change to write.
    void SetModified();
    // Writes a pending change; errors pass.
    void UpdateData();
    // Writes a complete change at once (a pick, a tick); a refused value is reported and the field
    // shown again.
    void WriteNow();
    // Shows the field again and drops a pending change.
    void Show();
    // Show(), and lets the user change the value when it may be changed.
    void Refresh();
    // True while Show() fills the control: its change signals are not the user's.
    bool Showing() const { return showing_; }

    // Text into a field: an empty text clears a field that is not text (Null); errors pass.
    static void WriteText(db::Field& field, const QString& text);

private:
    friend class dbui::DataSource;

    void CheckField();
    void DataChanged(db::Field* field);
    void StateChanged();
    void Detach();

    QWidget& control_;
    QPointer<dbui::DataSource> source_;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool changing_ = false;
    bool showing_ = false;
};

} // namespace dbui
