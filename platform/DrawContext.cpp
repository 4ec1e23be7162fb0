#include "platform/DrawContext.h"

#include "platform/SectionStore.h"

namespace plat {

struct DrawContext::Impl {
  HSection selected = nullptr;
  ColorRef text = 0;
  ColorRef bk = 0xFFFFFF;
  ColorRef brush = 0;
};

DrawContext::DrawContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DrawContext::~DrawContext() = default;

std::unique_ptr<DrawContext> DrawContext::CreateMemory(const DrawContext*) {
  return std::unique_ptr<DrawContext>(new DrawContext(std::make_unique<Impl>()));
}
std::unique_ptr<DrawContext> DrawContext::ForScreen() { return nullptr; }
std::unique_ptr<DrawContext> DrawContext::ForWindow(HWnd) { return nullptr; }

HSection DrawContext::Select(HSection section) {
  if (!IsSection(section)) return nullptr;
  HSection old = impl_->selected;
  impl_->selected = section;
  return old;
}
HSection DrawContext::Selected() const { return impl_->selected; }
int DrawContext::Depth() const {
  SectionDesc d;
  return QuerySection(impl_->selected, &d) ? d.bmih.bitCount : kScreenBits;
}
int DrawContext::Width() const {
  SectionDesc d;
  return QuerySection(impl_->selected, &d) ? d.bm.width : 0;
}
int DrawContext::Height() const {
  SectionDesc d;
  return QuerySection(impl_->selected, &d) ? d.bm.height : 0;
}
ColorRef DrawContext::SetTextColor(ColorRef c) { std::swap(c, impl_->text); return c; }
ColorRef DrawContext::SetBkColor(ColorRef c) { std::swap(c, impl_->bk); return c; }
ColorRef DrawContext::TextColor() const { return impl_->text; }
ColorRef DrawContext::BkColor() const { return impl_->bk; }
void DrawContext::SetBrushColor(ColorRef c) { impl_->brush = c; }
bool DrawContext::Blit(int, int, int, int, DrawContext*, int, int, uint32_t) { return false; }
bool DrawContext::FillRect(int, int, int, int, ColorRef) { return false; }

}  // namespace plat
