#pragma once
// The colour of a black body as RGB: its Planck spectrum weighted with the
// CIE 1931 2-degree colour-matching functions into chromaticities, turned
// into RGB of the "SMPTE" system, moved into the gamut and scaled so that
// the largest component is 1.
#include <functional>

struct ColourSystem {
  const char* name;
  double xRed, yRed, xGreen, yGreen, xBlue, yBlue, xWhite, yWhite;
  double gamma;
};

extern const ColourSystem kSMPTESystem;

// Spectral exitance at nanometres of a black body at kelvin.
double BlackBodySpectrum(double nanometres, double kelvin);
// Chromaticity (x + y + z = 1) of a spectrum sampled at 380, 385 .. 780 nm.
void SpectrumToXYZ(const std::function<double(double)>& spectrum, double& x, double& y, double& z);
void XYZToRGB(const ColourSystem& cs, double x, double y, double z, double& r, double& g, double& b);
// White added until no component is negative; true when that was needed.
bool ConstrainRGB(double& r, double& g, double& b);
void NormaliseRGB(double& r, double& g, double& b);
void ColorTemperatureToRGB(double kelvin, double& r, double& g, double& b);
