/*
 * Works out from a message box style which answer counts when the user makes no choice or takes
 * the default button.
 */
#include "common/services.h"

namespace msgbox {

int cancel_answer(int style)
{
  switch (button_set(style)) {
  case OkOnly: return Ok;
  case OkCancel: case YesNoCancel: case RetryCancel: return Cancel;
  case AbortRetryIgnore: return Abort;
  case YesNo: return No;
  }
  return Cancel;
}

int default_answer(int style)
{
  static const int answers[6][3] = {
    {Ok, Ok, Ok}, {Ok, Cancel, Cancel}, {Abort, Retry, Ignore},
    {Yes, No, Cancel}, {Yes, No, No}, {Retry, Cancel, Cancel},
  };
  const int set = button_set(style);
  // DefaultButton2 (256) gives index 1, so YesNoCancel with it answers No; index 3 falls back to
  // the first button.
  const int index = (style & 0x300) >> 8;
  return set < 6 ? answers[set][index > 2 ? 0 : index] : Ok;
}

} // namespace msgbox
