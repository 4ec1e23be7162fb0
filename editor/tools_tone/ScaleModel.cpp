#include "editor/tools_tone/ScaleModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kInch = 0.39370078740157477;

std::string Fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}
}  // namespace

void CScaleModel::Init(int w, int h, int dpiX) {
  widthPx = w;
  heightPx = std::abs(h);
  if (dpiX > 0) {
    m_dWidthCm = double(widthPx) / dpiX * 2.54;
    m_dHeightCm = double(heightPx) / dpiX * 2.54;
    Recompute();
  }
}

void CScaleModel::Recompute() {
  const double a = m_dWidthCm != 0 ? widthPx / (m_dWidthCm * kInch) : 0;
  const double b = m_dHeightCm != 0 ? heightPx / (m_dHeightCm * kInch) : 0;
  m_dDpi = std::isfinite(a) && std::isfinite(b) ? std::max(a, b) : 0;
  if (m_dDpi == 0) return;
  if (m_nUpdate & UpdWidth) widthText = Fmt("%.1f", widthPx / m_dDpi * 2.54);
  if (m_nUpdate & UpdHeight) heightText = Fmt("%.1f", heightPx / m_dDpi * 2.54);
  if (m_nUpdate & UpdDpi) dpiText = std::to_string(int(std::lround(m_dDpi)));
}

void CScaleModel::OnWidthTyped(const std::string& text) {
  widthText = text;
  m_dWidthCm = std::atof(text.c_str());
  m_dHeightCm = widthPx != 0 && m_dWidthCm != 0 ? heightPx / (widthPx / (m_dWidthCm * kInch)) * 2.54 : 0;
  m_nUpdate &= ~UpdWidth;
  Recompute();
  m_nUpdate |= UpdWidth;
}

void CScaleModel::OnHeightTyped(const std::string& text) {
  heightText = text;
  m_dHeightCm = std::atof(text.c_str());
  m_dWidthCm = heightPx != 0 && m_dHeightCm != 0 ? widthPx / (heightPx / (m_dHeightCm * kInch)) * 2.54 : 0;
  m_nUpdate &= ~UpdHeight;
  Recompute();
  m_nUpdate |= UpdHeight;
}

void CScaleModel::FromDpi(double v) {
  if (v == 0) {
    m_dWidthCm = m_dHeightCm = 0;
    return;
  }
  m_dWidthCm = widthPx / v * 2.54;
  m_dHeightCm = heightPx / v * 2.54;
}

void CScaleModel::OnDpiTyped(const std::string& text) {
  dpiText = text;
  FromDpi(std::atof(text.c_str()));
  m_nUpdate &= ~UpdDpi;
  Recompute();
  m_nUpdate |= UpdDpi;
}

void CScaleModel::OnDpiPicked(const std::string& text) {
  const double v = std::atof(text.c_str());
  if (v == 0) return;
  FromDpi(v);
  Recompute();
}

void CScaleModel::OnFormatPicked(double w, double h) {
  if (widthPx > heightPx) {
    m_dWidthCm = w;
    m_dHeightCm = h;
  } else {
    m_dWidthCm = h;
    m_dHeightCm = w;
  }
  Recompute();
}

bool CScaleModel::Ok() {
  m_nUpdate = 0;
  Recompute();
  m_nUpdate = UpdAll;
  return m_dDpi != 0;
}
