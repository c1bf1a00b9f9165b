#pragma once

#include <QString>

struct AppState;
class MessageService;
class ProcessService;

// Handing a picture to the user's own picture program.
namespace PictureProgram {

inline constexpr auto NotConfiguredMessage = "No image software configured! Open the config panel!";
inline constexpr auto NotFoundMessage = "Sorry! Image software not found! Check che config panel!";

// True when PictureProgram names an existing file; otherwise tells the user why and returns
// false.
bool CheckImageProgram(const AppState &state, MessageService &messages);

// "Sorry! Image software <program> could not be started!"
QString notStartedMessage(const QString &program);

// Checks the program and starts it detached, without a shell, with the picture's path as its
// one argument, made absolute (so spaces or a leading dash in a file name never split the
// path or turn it into an option).
// Tells the user when the program is not set, missing or cannot be started. True when started.
bool openExternally(const AppState &state, MessageService &messages, ProcessService &process,
    const QString &picturePath);

} // namespace PictureProgram
