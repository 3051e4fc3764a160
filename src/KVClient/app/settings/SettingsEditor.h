// The settings editor: a tree-of-pages editor with a header node and the six settings pages,
// built afresh from the INI file each time it opens and deleted when it closes.
#pragma once

#include "KVClient/dialogs/UIEditor.h"

// The open settings editor, null when none is open. Process-wide: the working window enables its
// Properties command only while it is null and cancels an open editor when the client exits.
extern UIEditor* SettingsEditor;

// Builds the editor and its pages (values as the INI file holds them now) and sets SettingsEditor.
void BuildSettingsEditor();
// Deletes the editor, when one exists, with its pages, and clears SettingsEditor.
void DeleteSettingsEditor();
