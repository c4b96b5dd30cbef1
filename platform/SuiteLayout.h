#pragma once
// The fixed names of an installed suite. The installer writes them and the uninstaller derives
// what to remove from them; no list of installed files is kept anywhere.

namespace SuiteLayout {
inline constexpr char PlayerProgram[] = "VOXLIRO";
inline constexpr char EditorProgram[] = "VOXLIRO_EDITOR";
inline constexpr char UninstallProgram[] = "VOXLIRO_UNINSTALL";
inline constexpr char EngineLibrary[] = "libxaudio.so";
inline constexpr char DemoSong[] = "demo.mp3";
inline constexpr char SkinManifest[] = "skin.dat";
inline constexpr char RemovalList[] = "uninstall.dat";
// The last part of the installation folder and the name of the menu folder.
inline constexpr char FolderName[] = "voxliro";
// The desktop entry on the desktop (the player's).
inline constexpr char DesktopEntry[] = "VOXLIRO.desktop";
// The shown names of the player's and the editor's entries, also their files' names.
inline constexpr char PlayerLink[] = "VOXLIRO";
inline constexpr char EditorLink[] = "VOXLIRO 편집기";
// The programs' names for Qt, the class of their windows (WM_CLASS), which every entry's
// StartupWMClass names; the player's and the editor's are also their system entries' ids.
inline constexpr char PlayerClass[] = "voxliro";
inline constexpr char EditorClass[] = "voxliro-editor";
inline constexpr char UninstallClass[] = "VOXLIRO_UNINSTALL";
// The programs' window titles, which accept close requests (the player's and editor's settings are
// kept under them too).
inline constexpr char PlayerTitle[] = "VOXLIRO PLAYER";
inline constexpr char EditorTitle[] = "VOXLIRO EDITOR";
// The settings folder both programs keep their values under.
inline constexpr char SettingsKey[] = "Local AppWizard-Generated Applications";
} // namespace SuiteLayout
