#pragma once

namespace ui {

// A widget whose content is checked when the user leaves it (the focus moves elsewhere, or OK is
// pressed while it has the focus). The window's field-exit mechanism calls checkOnExit(); to refuse,
// the widget throws a base::Exception (or a std::exception) whose message is shown to the user, and
// the focus is given back to the widget. The check may also correct the content (completion).
class ExitCheck {
public:
    virtual ~ExitCheck() = default;
    virtual void checkOnExit() = 0;
};

} // namespace ui
