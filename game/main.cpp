// Program entry.
#include "engine/KMiscTools.h"
#include "engine/platform/Platform.h"

int main() {
    KMiscTools::initMiscTools();
    KMiscTools::setFileSource(true);

    platform::Platform& os = platform::current();
    platform::WindowSpec spec;
    spec.title = "Velunor";
    if (!os.createWindow(spec)) {
        KMiscTools::messageBox("Could not create the game window", "Velunor");
        return 1;
    }
    bool quit = false;
    while (!quit) {
        platform::Event event;
        while (os.pollEvent(event))
            if (event.kind == platform::EventKind::Quit) quit = true;
        os.swapBuffers();
        os.sleepMicroseconds(12000);
    }
    os.destroyWindow();
    return 0;
}
