// LINK lists: singly linked lists of general cells (next, item, value) that the model keeps
// for its object list, plane members, constructor points and many working lists. Every
// operation takes the address of the list head; cells are counted under LINK.
#include "model/model.h"
#include "model/delete_batch.h"

void FreeLink(LINK* cell) {
  if (ListPlacesHeld) ForgetListPlaceOf(cell);
  FreeCounted(kCountLink, cell);
}

int UnlinkCell(LINK** head, LINK* cell) {
  for (LINK** at = head; *at; KX_COUNT_WORK(kWorkListCells), at = &(*at)->next) {
    if (*at == cell) {
      *at = cell->next;
      cell->next = nullptr;
      return 1;
    }
  }
  ReportModelError(kModelErrNotListed, kModelAtUnlinkCell);
  return 0;
}

void RemoveLink(LINK** head, LINK* cell) {
  if (UnlinkCell(head, cell)) FreeLink(cell);
}

LINK* FindLink(LINK* list, void* item) {
  for (LINK* c = list; c; KX_COUNT_WORK(kWorkListCells), c = c->next)
    if (c->item == item) return c;
  return nullptr;
}

LINK* AddLinkUnique(LINK** head, void* item) {
  LINK* cell = FindLink(*head, item);
  if (cell) return cell;
  cell = NewLink();
  if (!cell) return nullptr;
  cell->item = item;
  cell->next = *head;
  *head = cell;
  return cell;
}

LINK* AppendLinkUnique(LINK** head, void* item) {
  LINK** at = head;
  for (; *at; KX_COUNT_WORK(kWorkListCells), at = &(*at)->next)
    if ((*at)->item == item) return *at;
  LINK* cell = NewLink();
  if (!cell) return nullptr;
  cell->item = item;
  *at = cell;
  return cell;
}

LINK* FindLinkPrev(LINK** head, LINK** prev, void* item) {
  LINK* before = nullptr;
  for (LINK** at = head; *at; KX_COUNT_WORK(kWorkListCells), before = *at, at = &(*at)->next) {
    LINK* cell = *at;
    if (cell->item == item) {
      *at = cell->next;
      cell->next = nullptr;
      if (prev) *prev = before;
      return cell;
    }
  }
  if (prev) *prev = nullptr;
  return nullptr;
}

void RemoveLinkOf(LINK** head, void* item) {
  LINK* cell = FindLinkPrev(head, nullptr, item);
  if (cell) FreeLink(cell);
}

// Stops at the first cell that could not be made: the copy then holds the items before it.
LINK* CopyLinkList(LINK* list) {
  LINK* copy = nullptr;
  for (LINK* c = list; c; c = c->next) {
    LINK* cell = NewLink();
    if (!cell) break;
    cell->item = c->item;
    cell->next = copy;
    copy = cell;
  }
  return copy;
}

LINK* AppendList(LINK* list, LINK* tail) {
  if (!list) return tail;
  LINK* last = list;
  while (last->next) KX_COUNT_WORK(kWorkListCells), last = last->next;
  last->next = tail;
  return list;
}

void ReverseList(LINK** head) {
  LINK* reversed = nullptr;
  LINK* c = *head;
  while (c) {
    LINK* next = c->next;
    c->next = reversed;
    reversed = c;
    c = next;
  }
  *head = reversed;
}

// The current cell of ActiveHead is forgotten when it goes.
void FreeLinkList(LINK** head) {
  LINK* c = *head;
  while (c) {
    LINK* next = c->next;
    if (c == ActiveCell) ActiveCell = nullptr;
    FreeLink(c);
    c = next;
  }
  *head = nullptr;
}

int CountLinks(const LINK* list) {
  int n = 0;
  for (; list; KX_COUNT_WORK(kWorkListCells), list = list->next) ++n;
  return n;
}
