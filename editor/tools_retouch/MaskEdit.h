#pragma once
// The mask editor's window.
class CMaskEdit {};
