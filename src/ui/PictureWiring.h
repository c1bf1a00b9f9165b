#pragma once

class Form_Filmography;
class Form_Main;
class PictureWindows;

// Connects the picture commands of the other windows to the picture windows.

// View Cover (`Command_Cover`/`Label_Cover`) and Image Gallery (`Command_Gallery`/
// `Label_Gallery`) of the main window, with the editor's title, original title and support
// as they are typed at the moment of the click.
void connectPictureCommands(Form_Main &main, PictureWindows &pictures);

// Image Gallery (`Image_Gallery`/`Label_Gallery`) of the filmography window, with the name as
// typed.
void connectFilmographyGallery(Form_Filmography &filmography, PictureWindows &pictures);
