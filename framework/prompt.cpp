/*
 * Sends every message box through a routine held in an atomic pointer, so it can be swapped on one
 * thread while another thread shows a prompt.
 */
#include "framework/prompt.h"

#include <atomic>
#include <string>

#include "framework/ui_text.h"

namespace {
std::atomic<PromptRoutine> g_routine{nullptr};
}

int ShowPrompt(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  PromptRoutine routine = g_routine.load();
  const std::string shown = TextWithoutMarks(text != nullptr ? text : "");
  // A replacement routine gets the text with its marks stripped and the caption unchanged.
  if (routine != nullptr) return routine(owner, text != nullptr ? shown.c_str() : nullptr, caption, flags);
  if (!UseWideTexts()) return MessageBoxA(owner, text != nullptr ? shown.c_str() : nullptr, caption, flags);
  // Japanese on every system: the texts are converted from cp932, the paths in them from the system's.
  const std::wstring wideText = WideFromText(text != nullptr ? text : "");
  const std::wstring wideCaption = WideFromText(caption != nullptr ? caption : "");
  // A null text or caption stays null rather than becoming an empty string.
  return MessageBoxW(owner, text != nullptr ? wideText.c_str() : nullptr,
                     caption != nullptr ? wideCaption.c_str() : nullptr, flags);
}

PromptRoutine SetPromptRoutine(PromptRoutine routine) { return g_routine.exchange(routine); }
