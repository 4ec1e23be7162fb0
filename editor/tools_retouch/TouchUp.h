#pragma once
// The touch-up tool's window.
class CTouchUp {};
