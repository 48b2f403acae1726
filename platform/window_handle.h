#pragma once
// The handle by which the system names a window. Opaque: only the window layer knows what a
// WindowTag is; everything else passes the handle around and compares it.
struct WindowTag;
using HWND = WindowTag*;
