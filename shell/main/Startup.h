#pragma once

#include <memory>

class TdmLdgrRes;
class TfMain;

// The title the application carries from its start until the main window is shown.
inline constexpr char kTitreDemarrage[] = "Ledgora32";

// What the start-up creates, destroyed in reverse order: the shared resources live longer than the
// main window.
struct Programme {
    std::unique_ptr<TdmLdgrRes> ressources;
    std::unique_ptr<TfMain> fenetre;

    Programme();
    Programme(Programme&&) noexcept;
    ~Programme();
};

// The first instance's start-up, up to the message loop: the hour-glass, the distribution file, the
// splash on screen, the application's title, the shared resources, then the main window (created,
// not shown yet; also in fMain). Needs the QApplication.
Programme PrepareProgramme();

// The program entry once the QApplication exists: a second start tells the running instance to come
// forward and returns 0 at once, before anything is created; the first prepares the program, shows
// the main window and runs the message loop until the window closes. Returns the loop's result.
int LanceProgramme();
