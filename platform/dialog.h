#pragma once
// Message boxes. Texts and captions are Shift-JIS; a null caption is a box without caption.
// The flag and answer numbers are those the game's code was written against.
#include <optional>
#include <string>

#include "platform/types.h"

inline constexpr u32 MB_OK = 0x00;
inline constexpr u32 MB_OKCANCEL = 0x01;
inline constexpr u32 MB_YESNOCANCEL = 0x03;
inline constexpr u32 MB_YESNO = 0x04;
inline constexpr u32 MB_ICONSTOP = 0x10;
inline constexpr u32 MB_ICONQUESTION = 0x20;
inline constexpr u32 MB_ICONEXCLAMATION = 0x30;
inline constexpr u32 MB_ICONINFORMATION = 0x40;
inline constexpr u32 MB_TYPEMASK = 0x0F;
inline constexpr u32 MB_DEFBUTTON1 = 0x000;
inline constexpr u32 MB_DEFBUTTON2 = 0x100;
inline constexpr u32 MB_DEFBUTTON3 = 0x200;
inline constexpr u32 MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace plat {

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual int MessageBox(void* owner, const char* text, const char* caption, u32 type) = 0;
};

// Installs the service behind MessageBox; nullptr restores the default, a headless service that
// writes each box to standard error and gives the default answer. Answers the service it
// replaced (nullptr for the default).
DialogService* SetDialogService(DialogService* service);
DialogService& GetDialogService();

// The answer a box gives when nobody chooses: OK, or Yes for a yes/no box.
int DefaultAnswer(u32 type);

// The caption a box shows: its own, or for a box without caption "エラー" (Shift-JIS), as the
// system's own boxes show then.
std::string ShownCaption(const char* caption);

}  // namespace plat

int MessageBox(void* owner, const char* text, const char* caption, u32 type);
