// The browser half of the web display (an emscripten JavaScript library). It draws the frames
// on <canvas id="screen">, queues the page's keys, plays the beep through Web Audio and keeps
// the program asleep (Asyncify) while it waits for a key or for time to pass.
//
// The page may call Module.vortaniqKey(key) to type a key (the on-screen number pad),
// Module.vortaniqSpeedStep() to step the drawing speed (as F9 does),
// Module.vortaniqStep(name) to use a step control (its buttons: a name of VQ.STEPS) and
// Module.vortaniqSound(on) to turn the beep on or off (as F10 does), and may set
// Module.onGalleryEnd, called when the gallery has ended, Module.onSpeed(name), called with
// the drawing speed whenever it changes, Module.onStatus(text), called with the stepping's
// status line (empty while there is nothing to say) whenever it changes, Module.onFigure(number,
// seed), called with the figure shown (0 at the menu) and the generator's state as it began
// whenever either changes, Module.onMenu(entries), called once with the menu's entries
// ({number, title}) before the gallery starts, and Module.onSound(on), called when F10 turns
// the beep on or off. Module.sound (false: off) is the beep's state at start, and
// Module.startFigure a menu number typed, with Enter, as the gallery starts. Every tone change
// is announced as a "vortaniq-tone" event on window, with the frequency (0: silence) as its
// detail, whether the beep is on or not.
//
// The step controls are on the function keys F2 to F8 (Shift+F2 and Shift+F8 the two ends);
// like F9 they never go into the key queue: the program takes them apart at every wait.
// Shortcuts with Alt, Ctrl or Meta, and Tab, are the browser's.
//
// The explanation panel (<aside id="panel">) is shown and hidden with F1, which is no key of
// the gallery's either, and by Module.vortaniqPanel() (the Explain button); the page may set
// Module.onPanel(shown), called whenever it is shown or hidden, to lay itself out anew. While
// it is shown the program sends it the figure's parts when the figure changes and the live
// parts when they change (display/web/panel_json.h); only what changed is written into the
// page. Its live line (#panel-live, aria-live="polite") changes at most once a second, so that
// a screen reader is not flooded while a figure grows.

mergeInto(LibraryManager.library, {
  $VQ: {
    NO_CHAR: -1,  // a key without a character: it ends a wait but types nothing
    NO_KEY: -2,   // the queue is empty
    keys: [],
    speedSteps: 0,  // presses of the speed key not yet taken
    speed: null,    // the speed shown last
    status: '',     // the status line shown last
    wake: null,     // ends the current sleep, while there is one
    canvas: null,
    context: null,
    audio: null,  // {context, gain, oscillator}, made on the first key
    hz: 0,
    soundOn: true,
    audioAllowed: false,  // the context has run once: the browser lets it start again
    rest: 0,              // the timer that suspends the context after a beep
    shownFigure: 0,       // the figure shown last, and the generator's state as it began
    shownSeed: 0,
    // The step controls, numbered as web.cpp's kStepControls reads them.
    STEPS: ['pause', 'back', 'forward', 'back_1pct', 'forward_1pct', 'back_10pct',
            'forward_10pct', 'start', 'end'],
    steps: [],  // the step controls not yet taken, by number, in the order used
    panel: null,  // the panel's elements, found on the first use
    panelShown: false,
    lines: [],    // the source's lines, one element each
    marked: -1,   // the index of the marked line, -1 for none
    live: {want: '', said: '', at: null, timer: 0},  // the live line, throttled; at: when said
    LIVE_MS: 1000,

    stepSpeed: function() {
      ++VQ.speedSteps;
      if (VQ.wake) VQ.wake();
    },

    // A step control by its name; an unknown name does nothing.
    step: function(name) {
      var n = VQ.STEPS.indexOf(name);
      if (n < 0) return;
      VQ.steps.push(n);
      VQ.startAudio();  // the end sounds the beep
      if (VQ.wake) VQ.wake();
    },

    // The step control a key press is, or null: F2 10 % back, F3 1 % back, F4 one step back,
    // F5 pause, F6 one step forward, F7 1 % forward, F8 10 % forward, Shift+F2 the start and
    // Shift+F8 the end, further than the strides beside them (Shift leaves F3 to F7 what they
    // are). With Ctrl, Alt or Meta the key is the browser's.
    stepOf: function(e) {
      if (VQ.browsers(e)) return null;
      switch (e.key) {
        case 'F2':
          return e.shiftKey ? 'start' : 'back_10pct';
        case 'F3':
          return 'back_1pct';
        case 'F4':
          return 'back';
        case 'F5':
          return 'pause';
        case 'F6':
          return 'forward';
        case 'F7':
          return 'forward_1pct';
        case 'F8':
          return e.shiftKey ? 'end' : 'forward_10pct';
      }
      return null;
    },

    push: function(key) {
      VQ.keys.push(key);
      VQ.startAudio();
      if (VQ.wake) VQ.wake();
    },

    // Whether a modifier makes the key the browser's: Alt, Ctrl or Meta, but not AltGr (which
    // some systems report as Ctrl and Alt together), the third level of many layouts.
    browsers: function(e) {
      if (e.getModifierState && e.getModifierState('AltGraph')) return false;
      return e.ctrlKey || e.metaKey || e.altKey;
    },

    // The value of a decimal digit of any script (Arabic-Indic, Devanagari, full-width...), or
    // -1. Such digits stand in runs of ten from 0 to 9: a digit's value is its distance from
    // the start of its run, counted in tens.
    digitOf: function(ch) {
      var nd = /^\p{Nd}$/u;
      if (!nd.test(ch)) return -1;
      var c = ch.codePointAt(0), n = 0;
      while (nd.test(String.fromCodePoint(c - n - 1))) ++n;
      return n % 10;
    },

    // What a key press queues: its character (Latin-1 only), a digit of any script as that
    // digit, the digit row's keys as their digits whatever the layout puts there (a French
    // keyboard has "&" on the 1 without Shift), Enter as a line feed, Backspace, a key without
    // a character as such; null for what the browser keeps (F11, F12, Tab, shortcuts with Alt,
    // Ctrl or Meta, Enter and Space on a focused button) and for modifiers and locks on their
    // own.
    decide: function(e) {
      if (VQ.browsers(e)) return null;
      var focused = document.activeElement;
      if ((e.key === 'Enter' || e.key === ' ') && focused && focused !== document.body &&
          focused.matches && focused.matches('button, a, input, select, textarea, [tabindex]')) {
        return null;
      }
      if (!e.shiftKey && /^Digit[0-9]$/.test(e.code || '')) return e.code.charCodeAt(5);
      switch (e.key) {
        case 'Enter':
          return 10;
        case 'Backspace':
          return 8;
        case 'Tab':
        case 'F5':
        case 'F11':
        case 'F12':
        case 'Shift':
        case 'Control':
        case 'Alt':
        case 'AltGraph':
        case 'Meta':
        case 'OS':
        case 'CapsLock':
        case 'NumLock':
        case 'ScrollLock':
        case 'Fn':
        case 'Dead':
        case 'Unidentified':
        case 'Process':
          return null;
      }
      var chars = Array.from(e.key);
      if (chars.length === 1) {
        var c = chars[0].codePointAt(0);
        if ((c >= 32 && c <= 126) || (c >= 160 && c <= 255)) return c;
        var d = VQ.digitOf(chars[0]);
        if (d >= 0) return 48 + d;
      }
      return VQ.NO_CHAR;  // arrows, Escape, function keys, characters the font lacks
    },

    onKeyDown: function(e) {
      // F1 shows and hides the panel (and is not the browser's help).
      if (e.key === 'F1' && !VQ.browsers(e)) {
        e.preventDefault();
        if (!e.repeat) VQ.showPanel(!VQ.panelShown);
        return;
      }
      // F9 steps the drawing speed, as in the window, and F10 turns the beep on or off: they
      // are no keys of the gallery's.
      if ((e.key === 'F9' || e.key === 'F10') && !VQ.browsers(e)) {
        e.preventDefault();
        if (e.repeat) return;
        if (e.key === 'F9') {
          VQ.stepSpeed();
        } else {
          VQ.setSound(!VQ.soundOn);
          if (Module['onSound']) Module['onSound'](VQ.soundOn);
        }
        return;
      }
      // The step controls, F5 among them: the page is not reloaded. A held key steps on, but
      // pause toggles once a press.
      var step = VQ.stepOf(e);
      if (step !== null) {
        e.preventDefault();
        if (!e.repeat || step !== 'pause') VQ.step(step);
        return;
      }
      var key = VQ.decide(e);
      if (key === null) return;
      e.preventDefault();
      VQ.push(key);
    },

    parts: function() {
      if (!VQ.panel) {
        var get = function(id) { return document.getElementById(id); };
        VQ.panel = {heading: get('panel-heading'), text: get('panel-text'), box: get('panel-source'),
                    code: get('panel-source').firstElementChild, state: get('panel-state'),
                    keys: get('panel-keys'), live: get('panel-live')};
      }
      return VQ.panel;
    },

    // Shows or hides the panel; a panel shown wakes the program, which sends it what the
    // screen shows.
    showPanel: function(shown) {
      shown = !!shown;
      if (shown === VQ.panelShown) return;
      VQ.panelShown = shown;
      if (Module['onPanel']) Module['onPanel'](shown);
      if (!shown) return;
      VQ.scrollToMarked();  // a hidden box forgets where it was scrolled to
      if (VQ.wake) VQ.wake();
    },

    // A paragraph's text with the `names` of the routine's variables as code.
    paragraph: function(text) {
      var p = document.createElement('p');
      text.split('`').forEach(function(part, i) {
        if (i % 2 === 0) {
          p.appendChild(document.createTextNode(part));
        } else {
          var code = document.createElement('code');
          code.textContent = part;
          p.appendChild(code);
        }
      });
      return p;
    },

    figure: function(v) {
      var el = VQ.parts();
      el.heading.textContent = v.heading;
      el.text.textContent = '';
      v.paragraphs.forEach(function(t) { el.text.appendChild(VQ.paragraph(t)); });
      // One element a line, each with its line end, so that a copy keeps the lines.
      el.code.textContent = '';
      VQ.lines = v.source.map(function(t) {
        var line = document.createElement('span');
        line.className = 'line';
        line.textContent = t + '\n';
        el.code.appendChild(line);
        return line;
      });
      el.box.hidden = VQ.lines.length === 0;
      VQ.marked = -1;
      el.keys.textContent = '';
      v.keys.forEach(function(k) {
        var dt = document.createElement('dt'), dd = document.createElement('dd');
        var kbd = document.createElement('kbd');
        kbd.textContent = k[0];
        dt.appendChild(kbd);
        dd.textContent = k[1];
        el.keys.appendChild(dt);
        el.keys.appendChild(dd);
      });
      el.keys.hidden = v.keys.length === 0;
    },

    state: function(v) {
      var el = VQ.parts();
      // The state lines first: they take room from the source's box, which then scrolls.
      var items = el.state.children;
      v.state.forEach(function(t, i) {
        if (!items[i]) el.state.appendChild(document.createElement('li'));
        if (items[i].textContent !== t) items[i].textContent = t;
      });
      while (items.length > v.state.length) el.state.removeChild(el.state.lastChild);
      if (v.marked !== VQ.marked) {
        var old = VQ.lines[VQ.marked], now = VQ.lines[v.marked];
        if (old) {
          old.classList.remove('marked');
          old.removeAttribute('aria-current');
        }
        if (now) {
          now.classList.add('marked');
          now.setAttribute('aria-current', 'true');
        }
        VQ.marked = v.marked;
        VQ.scrollToMarked();
      }
      VQ.live.want = v.live;
      if (!VQ.live.timer) VQ.say();
    },

    // The marked line into view within the source's box (the page itself does not move):
    // centred when it is out of sight, left where it is when it can be seen.
    scrollToMarked: function() {
      var line = VQ.lines[VQ.marked];
      if (!line || !VQ.panelShown) return;
      var box = VQ.parts().box, top = line.offsetTop, bottom = top + line.offsetHeight;
      if (top < box.scrollTop || bottom > box.scrollTop + box.clientHeight) {
        box.scrollTop = top - (box.clientHeight - line.offsetHeight) / 2;
      }
    },

    // The live line into its region, at most once every LIVE_MS: a change within that time
    // waits for its end, and then the latest line is said.
    say: function() {
      var l = VQ.live;
      l.timer = 0;
      if (l.want === l.said) return;
      var wait = l.at === null ? 0 : l.at + VQ.LIVE_MS - performance.now();
      if (wait > 0) {
        l.timer = setTimeout(VQ.say, wait);
        return;
      }
      l.said = l.want;
      l.at = performance.now();
      VQ.parts().live.textContent = l.said;
    },

    // Browsers start sound only after a user gesture: the context is made on the first key
    // (or touch) and resumed by keys until it has run once. One square-wave oscillator sounds
    // the beep by opening its gain; between beeps the context is suspended, so that an idle
    // page runs no audio.
    startAudio: function() {
      if (!VQ.soundOn) return;
      var Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      if (!VQ.audio) {
        var context = new Ctx();
        var gain = context.createGain();
        gain.gain.value = 0;
        gain.connect(context.destination);
        var oscillator = context.createOscillator();
        oscillator.type = 'square';
        oscillator.connect(gain);
        oscillator.start();
        context.addEventListener('statechange', function() {
          if (context.state === 'running') VQ.audioAllowed = true;
        });
        VQ.audio = {context: context, gain: gain, oscillator: oscillator};
        VQ.sound(VQ.hz);
      }
      VQ.resumeAudio();
    },

    // Within a gesture: lets the context start, then rests it again unless a beep sounds.
    resumeAudio: function() {
      if (!VQ.audio || VQ.audioAllowed) return;
      if (VQ.audio.context.state === 'suspended') VQ.audio.context.resume();
      if (VQ.hz === 0) VQ.restSoon();
    },

    // The context suspended once the fade has ended, unless a beep began meanwhile.
    restSoon: function() {
      clearTimeout(VQ.rest);
      VQ.rest = setTimeout(function() {
        if (VQ.audio && !(VQ.hz > 0 && VQ.soundOn) && VQ.audio.context.state === 'running') {
          VQ.audio.context.suspend();
        }
      }, 40);
    },

    sound: function(hz) {
      if (!VQ.audio) return;
      var a = VQ.audio, t = a.context.currentTime;
      var on = hz > 0 && VQ.soundOn;
      if (on) {
        clearTimeout(VQ.rest);
        if (a.context.state === 'suspended') a.context.resume();
        a.oscillator.frequency.setValueAtTime(hz, t);
      }
      // A few milliseconds of fade in and out, so that the beep does not click.
      a.gain.gain.setTargetAtTime(on ? 0.08 : 0, t, 0.002);
      if (!on) VQ.restSoon();
    },

    setSound: function(on) {
      VQ.soundOn = !!on;
      if (VQ.soundOn) VQ.startAudio();
      VQ.sound(VQ.hz);
    },
  },

  vq_web_start__deps: ['$VQ'],
  vq_web_start: function() {
    var canvas = document.getElementById('screen');
    if (!canvas || !canvas.getContext) return 0;
    VQ.canvas = canvas;
    VQ.context = canvas.getContext('2d', {alpha: false});
    document.addEventListener('keydown', VQ.onKeyDown, true);
    // A touch on the number pad types on pointerdown, which browsers do not count as a gesture
    // that may start sound; the touch's end does.
    document.addEventListener('pointerup', VQ.resumeAudio, true);
    Module['vortaniqKey'] = VQ.push;
    Module['vortaniqSpeedStep'] = VQ.stepSpeed;
    Module['vortaniqStep'] = VQ.step;
    Module['vortaniqPanel'] = function() { VQ.showPanel(!VQ.panelShown); };
    Module['vortaniqSound'] = VQ.setSound;
    VQ.soundOn = Module['sound'] !== false;
    // A figure asked for by the page is typed at the menu's prompt, as a person would.
    var first = Module['startFigure'];
    if (first !== undefined && first !== null) {
      String(first).split('').forEach(function(d) { VQ.keys.push(d.charCodeAt(0)); });
      VQ.keys.push(10);
    }
    return 1;
  },

  vq_web_stop__deps: ['$VQ'],
  vq_web_stop: function() {
    document.removeEventListener('keydown', VQ.onKeyDown, true);
    document.removeEventListener('pointerup', VQ.resumeAudio, true);
    clearTimeout(VQ.rest);
    if (VQ.audio) VQ.audio.context.close();
    VQ.audio = null;
    if (Module['onGalleryEnd']) Module['onGalleryEnd']();
  },

  vq_web_present__deps: ['$VQ'],
  vq_web_present: function(rgba, speed, status, figure, figureSeed) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
    VQ.context.putImageData(new ImageData(pixels, 640, 480), 0, 0);
    var name = UTF8ToString(speed);
    if (name !== VQ.speed) {
      VQ.speed = name;
      if (Module['onSpeed']) Module['onSpeed'](name);
    }
    var text = UTF8ToString(status);
    if (text !== VQ.status) {
      VQ.status = text;
      if (Module['onStatus']) Module['onStatus'](text);
    }
    figureSeed >>>= 0;
    if (figure !== VQ.shownFigure || figureSeed !== VQ.shownSeed) {
      VQ.shownFigure = figure;
      VQ.shownSeed = figureSeed;
      if (Module['onFigure']) Module['onFigure'](figure, figureSeed);
    }
  },

  vq_web_menu: function(text) {
    var entries = UTF8ToString(text).split('\n').filter(Boolean).map(function(line) {
      var tab = line.indexOf('\t');
      return {number: Number(line.slice(0, tab)), title: line.slice(tab + 1)};
    });
    if (Module['onMenu']) Module['onMenu'](entries);
  },

  vq_web_panel_shown__deps: ['$VQ'],
  vq_web_panel_shown: function() { return VQ.panelShown ? 1 : 0; },

  vq_web_panel_open__deps: ['$VQ'],
  vq_web_panel_open: function() { VQ.showPanel(true); },

  vq_web_panel_figure__deps: ['$VQ'],
  vq_web_panel_figure: function(json) { VQ.figure(JSON.parse(UTF8ToString(json))); },

  vq_web_panel_state__deps: ['$VQ'],
  vq_web_panel_state: function(json) { VQ.state(JSON.parse(UTF8ToString(json))); },

  vq_web_wait__deps: ['$VQ'],
  vq_web_wait: function(timeout) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      VQ.wake = function() {
        VQ.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      if (timeout >= 0) timer = setTimeout(VQ.wake, timeout);
    });
  },

  vq_web_speed_steps__deps: ['$VQ'],
  vq_web_speed_steps: function() {
    var n = VQ.speedSteps;
    VQ.speedSteps = 0;
    return n;
  },

  vq_web_next_step__deps: ['$VQ'],
  vq_web_next_step: function() { return VQ.steps.length ? VQ.steps.shift() : -1; },

  vq_web_next_key__deps: ['$VQ'],
  vq_web_next_key: function() { return VQ.keys.length ? VQ.keys.shift() : VQ.NO_KEY; },

  vq_web_tone__deps: ['$VQ'],
  vq_web_tone: function(hz) {
    VQ.hz = hz;
    VQ.sound(hz);
    window.dispatchEvent(new CustomEvent('vortaniq-tone', {detail: hz}));
  },

  vq_web_now: function() { return performance.now(); },

  // The page's Module.parameters, where it names the parameter, stand before the address's.
  vq_web_parameter: function(name, out, size) {
    var key = UTF8ToString(name), given = Module['parameters'];
    var value = given && key in given ? given[key] : new URLSearchParams(location.search).get(key);
    if (value === null) return -1;
    // A value too long for the buffer is no value; cutting it short could make it one.
    stringToUTF8(value.length < size ? value : '', out, size);
    return 0;
  },
});
