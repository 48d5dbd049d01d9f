/*
 * Keeps the controls bound to a dataset in step with it, in both directions. A DataSource turns
 * the dataset's signals into calls on its DataLinks, then tells its own listeners, so these find
 * the controls already updated. In the other direction, a link asks the source to start an edit,
 * holds the user's change as modified, and writes it through UpdateData. A hook placed in the
 * dataset's BeforePost writes pending changes before a post. The links' showing and changing flags
 * keep signals caused by their own work from being taken for user input or from overwriting it.
 */
#include "dbui/DataSource.h"

#include "base/Errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QWidget>

namespace dbui {

namespace {

bool isText(db::FieldType type) {
    return type == db::FieldType::String || type == db::FieldType::Memo || type == db::FieldType::FmtMemo;
}

bool editing(db::DataSetState state) {
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert;
}

} // namespace

// The dataset's BeforePost while a source is bound: the source's controls write first, then the
// handler that was there.
struct DataSource::PostHook {
    // Becomes null when the source is destroyed, so a hook that outlives it only passes the call
    // on.
    QPointer<DataSource> source;
    db::DataSet::Event previous;

    void operator()(db::DataSet& dataSet) const {
        // If a control's write throws, the exception leaves from here and the previous handler
        // does not run.
        if (source)
            source->UpdateRecord();
        if (previous)
            previous(dataSet);
    }
};

DataSource::DataSource(QObject* parent) : QObject(parent) {
    OnError = [](const QString& message) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Erreur"), message);
    };
}

DataSource::~DataSource() {
    disconnectDataSet();
    // The list is emptied before the links are detached; Detach clears only the link's own
    // pointer, then shows the control without a field.
    const QList<DataLink*> links = links_;
    links_.clear();
    for (DataLink* link : links)
        link->Detach();
}

void DataSource::SetDataSet(db::DataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    disconnectDataSet();
    dataSet_ = dataSet;
    connectDataSet();
    sourceChanged();
}

void DataSource::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    sourceChanged();
}

void DataSource::SetAutoEdit(bool autoEdit) {
    if (autoEdit == autoEdit_)
        return;
    autoEdit_ = autoEdit;
    // Only the right to edit depends on this setting, so values and pending text are left
    // untouched.
    for (DataLink* link : QList<DataLink*>(links_))
        link->SetEditable(link->CanEdit());
}

db::DataSetState DataSource::State() const {
    // A disabled source reports Inactive, which makes every link's Field() null: its controls turn
    // empty and read-only while the dataset itself stays as it is.
    return following() ? dataSet_->State() : db::DataSetState::Inactive;
}

bool DataSource::following() const {
    return enabled_ && dataSet_;
}

void DataSource::Edit() {
    if (autoEdit_ && State() == db::DataSetState::Browse)
        dataSet_->Edit();
}

void DataSource::UpdateRecord() {
    for (DataLink* link : QList<DataLink*>(links_)) {
        if (!link->Modified())
            continue;
        try {
            link->UpdateData();
        } catch (...) {
            // The user is taken to the control whose value was refused, and the exception goes on
            // to the caller. Links after this one are not written.
            link->control_.setFocus(Qt::OtherFocusReason);
            throw;
        }
    }
}

void DataSource::ReportError(const std::exception& error) {
    // EAbort cancels an operation silently, so it gets no message.
    if (dynamic_cast<const base::EAbort*>(&error))
        return;
    const auto* known = dynamic_cast<const base::Exception*>(&error);
    if (OnError)
        OnError(known ? known->message() : QString::fromLocal8Bit(error.what()));
}

void DataSource::connectDataSet() {
    if (!dataSet_)
        return;
    db::DataSet* dataSet = dataSet_;
    // A null field means that the whole record may have changed; recordChanged passes on the field
    // concerned, so that only its controls are refilled.
    connections_ << connect(dataSet, &db::DataSet::stateChanged, this, &DataSource::onStateChanged)
                 << connect(dataSet, &db::DataSet::recordMoved, this, [this] { onDataChanged(nullptr); })
                 << connect(dataSet, &db::DataSet::refreshed, this, [this] { onDataChanged(nullptr); })
                 << connect(dataSet, &db::DataSet::recordChanged, this, &DataSource::onDataChanged)
                 << connect(dataSet, &db::DataSet::opened, this, &DataSource::onOpened)
                 << connect(dataSet, &QObject::destroyed, this, [this] {
                        connections_.clear();
                        sourceChanged();
                    });
}

void DataSource::disconnectDataSet() {
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    removePostHook();
}

void DataSource::installPostHook() {
    if (!dataSet_)
        return;
    // Follows the chain of hooks at the front of BeforePost, one for each source on the dataset,
    // and stops at the first handler of another kind. Finding its own hook makes repeated calls
    // harmless, as SetModified calls this at every change.
    for (const db::DataSet::Event* slot = &dataSet_->BeforePost; const auto* hook = slot->target<PostHook>();
         slot = &hook->previous) {
        if (hook->source == this)
            return;
    }
    // The new hook wraps whatever was there. If source A hooks first and B second, a post runs B's
    // controls, then A's, then the program's own handler.
    dataSet_->BeforePost = PostHook{this, std::move(dataSet_->BeforePost)};
}

void DataSource::removePostHook() {
    if (!dataSet_)
        return;
    for (db::DataSet::Event* slot = &dataSet_->BeforePost; auto* hook = slot->target<PostHook>();
         slot = &hook->previous) {
        if (hook->source == this) {
            // The rest of the chain is moved out first, because assigning to the slot destroys the
            // hook that holds it.
            db::DataSet::Event previous = std::move(hook->previous);
            *slot = std::move(previous);
            return;
        }
    }
}

// Exceptions stop at these handlers: they run inside the dataset's signals.
void DataSource::onStateChanged() {
    if (!enabled_)
        return;
    try {
        for (DataLink* link : QList<DataLink*>(links_))
            link->StateChanged();
        emit stateChanged();
        if (OnStateChange)
            OnStateChange();
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

void DataSource::onDataChanged(db::Field* field) {
    if (!enabled_)
        return;
    try {
        for (DataLink* link : QList<DataLink*>(links_))
            link->DataChanged(field);
        emit dataChanged(field);
        if (OnDataChange)
            OnDataChange(field);
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

void DataSource::onOpened() {
    if (!enabled_)
        return;
    // CheckField reports its own errors, so one wrong field name does not keep the other links
    // from being checked.
    for (DataLink* link : QList<DataLink*>(links_))
        link->CheckField();
}

void DataSource::sourceChanged() {
    try {
        for (DataLink* link : QList<DataLink*>(links_)) {
            link->Refresh();
            link->CheckField();
        }
        emit stateChanged();
        if (OnStateChange)
            OnStateChange();
        // With no active dataset there is no record to announce; listeners only learn of the state
        // change.
        if (State() != db::DataSetState::Inactive) {
            emit dataChanged(nullptr);
            if (OnDataChange)
                OnDataChange(nullptr);
        }
    } catch (const std::exception& e) {
        ReportError(e);
    }
}

DataLink::DataLink(QWidget& control) : control_(control) {}

DataLink::~DataLink() {
    if (source_)
        source_->links_.removeOne(this);
}

void DataLink::SetDataSource(dbui::DataSource* source) {
    if (source == source_)
        return;
    if (source_)
        source_->links_.removeOne(this);
    source_ = source;
    if (source_)
        source_->links_.append(this);
    // Runs after both lists are up to date, and also when the new source is null, which empties
    // the control.
    Refresh();
    CheckField();
}

void DataLink::SetDataField(const QString& name) {
    if (name == fieldName_)
        return;
    fieldName_ = name;
    Refresh();
    CheckField();
}

void DataLink::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    SetEditable(CanEdit());
}

db::Field* DataLink::Field() const {
    if (!source_ || source_->State() == db::DataSetState::Inactive || fieldName_.isEmpty())
        return nullptr;
    return source_->DataSet()->FindField(fieldName_);
}

bool DataLink::CanEdit() const {
    const db::Field* field = Field();
    if (readOnly_ || !field || field->Calculated() || !field->Owner().CanModify())
        return false;
    // During Edit or Insert the field may change whatever AutoEdit says. While browsing it may
    // only if AutoEdit can start the edit; with it off, the control opens up once the program
    // calls Edit.
    return editing(source_->State()) || source_->AutoEdit();
}

bool DataLink::BeginChange() {
    if (!CanEdit())
        return false;
    if (editing(source_->State()))
        return true;
    try {
        // Edit() makes the dataset signal its new state and possibly its data. The flag keeps
        // DataChanged from refilling the control, which would wipe out the character just typed.
        const QScopedValueRollback<bool> scope(changing_, true);
        source_->Edit();
    } catch (const std::exception& e) {
        source_->ReportError(e);
        return false;
    }
    // Handlers run by Edit() may have unbound this link or left the dataset unedited, so both are
    // checked again.
    return source_ && editing(source_->State());
}

void DataLink::Refuse() {
    // Blocks further typing until the queued call runs. The refill is put off because this runs
    // inside the widget's own change signal; with the control as context, Qt drops the call if the
    // control is destroyed first.
    SetEditable(false);
    QMetaObject::invokeMethod(
        &control_,
        [this] {
            Show();
            SetEditable(CanEdit());
        },
        Qt::QueuedConnection);
}

void DataLink::SetModified() {
    modified_ = true;
    // Installed at each change rather than at binding, so that a BeforePost handler assigned in
    // the meantime is wrapped too.
    if (source_)
        source_->installPostHook();
}

void DataLink::UpdateData() {
    if (!modified_)
        return;
    db::Field* field = Field();
    if (!field || !editing(source_->State())) {
        // The record being edited is gone (cancelled or closed): nothing to write it to.
        Show();
        return;
    }
    // If the write throws, the modified flag stays set and the user's text remains in the control
    // for another try.
    WriteValue(*field);
    modified_ = false;
}

void DataLink::WriteNow() {
    // Set directly, since UpdateData does nothing without it; no post hook is needed for a value
    // written at once.
    modified_ = true;
    try {
        UpdateData();
    } catch (const std::exception& e) {
        // Unlike UpdateData, this restores the field's value on failure and reports the error
        // instead of passing it on.
        Show();
        if (source_)
            source_->ReportError(e);
    }
}

void DataLink::Show() {
    const QScopedValueRollback<bool> scope(showing_, true);
    // Showing the field gives up any change not yet written.
    modified_ = false;
    ShowValue(Field());
}

void DataLink::WriteText(db::Field& field, const QString& text) {
    // Emptying a number or a date means Null, as empty text is no value for it; a text field
    // receives the empty string.
    if (text.isEmpty() && !isText(field.DataType()))
        field.Clear();
    else
        field.SetAsString(text);
}

void DataLink::Refresh() {
    SetEditable(CanEdit());
    Show();
}

void DataLink::CheckField() {
    if (!source_ || fieldName_.isEmpty() || source_->State() == db::DataSetState::Inactive)
        return;
    try {
        // Field() quietly gives null when FindField finds nothing; this second lookup exists for
        // the exception it may throw, which is reported.
        source_->DataSet()->FieldByName(fieldName_);
    } catch (const std::exception& e) {
        source_->ReportError(e);
    }
}

void DataLink::DataChanged(db::Field* field) {
    if (changing_ || (field && field != Field()))
        return;
    Refresh();
}

void DataLink::StateChanged() {
    if (changing_) {
        SetEditable(CanEdit());
        return;
    }
    // A change still pending once the dataset has left Edit or Insert, as after a cancel, has no
    // record to go to, so the field is shown again. In other cases pending text is kept and only
    // the right to edit is updated.
    if (source_->State() == db::DataSetState::Inactive || (modified_ && !editing(source_->State())))
        Refresh();
    else
        SetEditable(CanEdit());
}

void DataLink::Detach() {
    source_ = nullptr;
    Refresh();
}

} // namespace dbui
