// The lock buttons of the panels' value fields: Ctrl+Tab toggles the lock that belongs to the
// field with the keyboard focus. The free-form panel's three pairs of fields press an item of
// that panel instead.
#include "interaction/interaction.h"

struct FieldLockPair {
  int16_t field;
  int16_t lock;
};
static const FieldLockPair kFieldLocks[] = {
    {4011, 4006}, {4012, 4007}, {4013, 4008}, {4014, 4009}, {4015, 4010}, {4198, 4197},
    {4235, 4234}, {4237, 4236}, {4239, 4238}, {4241, 4240}, {4248, 4247}, {4252, 4251},
    {4277, 4271}, {4278, 4272}, {4279, 4273}, {4280, 4274}, {4281, 4275}, {4282, 4276},
    {4767, 4769}, {4773, 4770}, {4774, 4772}, {4775, 4772}, {4790, 4789}, {4792, 4791},
    {4805, 4802}, {4806, 4803}, {4807, 4804}, {4820, 4819}, {4822, 4821}, {4824, 4823},
    {4851, 4850}, {4853, 4852}, {4855, 4854}, {4857, 4856}, {4859, 4858}, {4861, 4860},
    {4863, 4862}, {4865, 4864}, {4867, 4866}, {4869, 4868}, {4871, 4870}, {4873, 4872},
    {4875, 4874}, {4877, 4876}, {4879, 4878}, {4881, 4880}, {4883, 4882}, {4885, 4884},
    {4887, 4886}, {4889, 4888}, {4927, 4928}, {4951, 4928}, {4930, 4929}, {4932, 4931},
    {4936, 4937}, {4958, 4957}, {4963, 4957}, {4965, 4964}, {4966, 4964}, {4985, 4984},
    {4988, 4987}, {5005, 5003}, {5006, 5004}, {5010, 5008}, {5011, 5009}, {5029, 5028},
    {5042, 5032}, {5043, 5033}, {5044, 5034}, {5045, 5035}, {5046, 5036}, {5047, 5037},
    {5048, 5038}, {5066, 5065}, {5068, 5067}, {5071, 5070}, {5074, 5073}, {5078, 5077},
    {5080, 5079}, {5083, 5082}, {5086, 5085}, {5090, 5089}, {5092, 5091}, {5094, 5093},
    {5107, 5108}, {5109, 5110}, {5111, 5112}, {5113, 5114}, {5116, 5115}, {5122, 5118},
    {5123, 5119}, {5124, 5120}, {5125, 5121}, {5133, 5132}, {5198, 5197}, {5200, 5199},
};

int FieldLockItem(int field) {
  for (const FieldLockPair& p : kFieldLocks)
    if (p.field == field) return p.lock;
  return 0;
}

// The free-form panel's fields 5193-5195 and 5205-5207 press 5190-5192 and 5202-5204.
static int FreeFormPress(int field) {
  if (field >= 5193 && field <= 5195) return field - 3;
  if (field >= 5205 && field <= 5207) return field - 3;
  return 0;
}

int ToggleFieldLock() {
  int field = RubberPanels.getFocusItem ? RubberPanels.getFocusItem() : 0;
  if (!field) return 0;
  if (int item = FreeFormPress(field)) {
    if (!RubberPanels.freeFormItem) return 0;
    RubberPanels.freeFormItem(item, 0, 0);
    return 1;
  }
  int lock = FieldLockItem(field);
  if (!lock) return 0;
  TogglePanelItem(lock);
  return 1;
}
