/*
 * Builds the player's messages about data files and shows them, through the main window when there
 * is one and the console otherwise. The file-line and damaged-file forms compose one text and hand
 * it to ShowMessageBox under the caption they are given.
 */
#include "engine/core/message_box.h"

#include <cstdio>

#include "engine/core/context.h"

int ShowMessageBox(const char* text, const char* caption) {
    if (gPlatform.mainWindow) return gPlatform.mainWindow->MessageBox(text, caption);
    // No window: parts of the game run on their own (tests and tools).
    return win::ConsoleMessageBox(text, caption);
}

void ShowFileLineMessage(const char* path, int32_t line, const char* why, const char* caption,
                         int32_t more) {
    char text[640];
    char where[32] = "";
    // A line of 0 or below leaves the position out, giving "path (why)"; a null path prints as
    // nothing and a null why as "damaged".
    if (line > 0) std::snprintf(where, sizeof where, "line %d: ", static_cast<int>(line));
    char rest[32] = "";
    if (more > 0) std::snprintf(rest, sizeof rest, " ... and %d more", static_cast<int>(more));
    std::snprintf(text, sizeof text, "%s (%s%s)%s", path ? path : "", where, why ? why : "damaged",
                  rest);
    ShowMessageBox(text, caption);
}

void ShowDamagedFileMessage(const char* path, int32_t line, const char* why) {
    ShowFileLineMessage(path, line, why, kFileNotFoundCaption.c_str());
}

void ShowDamagedPictureMessage(const char* path, const char* why) {
    char text[640];
    std::snprintf(text, sizeof text, "%s (%s)", path ? path : "", why ? why : "damaged");
    ShowMessageBox(text, kPictureErrorCaption);
}
