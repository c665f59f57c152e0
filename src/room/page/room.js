'use strict';

// The room's board, following the caller's program over its live channel. It only listens: nothing
// it could send would change the game.
(() => {
  const letters = ['B', 'I', 'N', 'G', 'O'];
  const $ = (id) => document.getElementById(id);
  const view = new URLSearchParams(location.search).get('view');
  if (['stream', 'tv', 'phone'].includes(view))
    document.documentElement.classList.add(view);

  // The board, column by column: the letter, then its fifteen numbers.
  const cells = [];
  const board = $('board');
  letters.forEach((letter, column) => {
    const head = document.createElement('div');
    head.className = 'head';
    head.textContent = letter;
    head.setAttribute('aria-hidden', 'true');
    board.append(head);
    for (let n = column * 15 + 1; n <= column * 15 + 15; ++n) {
      const cell = document.createElement('div');
      cell.className = 'cell';
      cell.setAttribute('role', 'listitem');
      cell.textContent = String(n);
      board.append(cell);
      cells[n] = cell;
    }
  });

  const pattern = $('pattern');
  const patternCells = [];
  for (let i = 0; i < 25; ++i) {
    const cell = document.createElement('div');
    pattern.append(cell);
    patternCells.push(cell);
  }

  const name = (n) => letters[Math.floor((n - 1) / 15)] + ' ' + n;
  let texts = {};
  const text = (key, fallback) => texts[key] || fallback;

  function render(state) {
    texts = state.texts || {};
    const called = new Set(state.calls || []);
    for (let n = 1; n <= 75; ++n) {
      const on = called.has(n);
      cells[n].classList.toggle('called', on);
      cells[n].setAttribute('aria-label', name(n) + (on ? ' ' + text('called', 'called') : ''));
    }
    const last = state.last;
    const shown = $('last');
    shown.querySelector('.letter').textContent = last ? last.letter : '';
    shown.querySelector('.number').textContent = last ? String(last.number) : '';
    shown.setAttribute('aria-label', last ? name(last.number) : '');
    document.title = last ? name(last.number) + ' \u2013 ' + text('title', 'Bingo') : text('title', 'Bingo');
    $('count').textContent = state.countText || '';

    const pace = state.autoCall || {};
    const paceBox = $('pace');
    paceBox.textContent = pace.text || '';
    paceBox.classList.toggle('paused', !!pace.paused);

    $('previous-caption').textContent = text('previous', 'Previous calls');
    const previous = $('previous');
    previous.replaceChildren(...(state.previous || []).map((n) => {
      const item = document.createElement('li');
      item.textContent = name(n);
      return item;
    }));

    const p = state.pattern;
    $('pattern-box').hidden = !p;
    if (p) {
      $('pattern-name').textContent = p.name;
      p.cells.forEach((on, i) => patternCells[i].classList.toggle('on', !!on));
    }

    const game = state.game;
    const strip = $('game');
    strip.hidden = !game;
    if (game) {
      strip.textContent = [game.name || (text('game', 'Game') + ' ' + game.number + ' / ' + game.of),
                           game.pattern, game.prize].filter(Boolean).join(' \u00b7 ');
    }

    const claim = state.claim;
    $('claim').hidden = !claim;
    document.documentElement.classList.toggle('claiming', !!claim);
    if (claim) {
      $('claim-title').textContent = claim.code;
      $('claim-card').replaceChildren(...claim.cells.map((n, i) => {
        const cell = document.createElement('div');
        cell.textContent = n ? String(n) : text('free', 'FREE');
        cell.classList.toggle('marked', !!claim.marked[i]);
        return cell;
      }));
      $('claim-verdict').textContent = claim.verdict;
      $('claim').classList.toggle('bingo', !!claim.bingo);
    }
  }

  // Reconnects by itself, waiting longer after each failure (with some jitter, so that a hall's
  // phones do not all knock at once), and says so while it is cut off.
  const link = $('link');
  let delay = 500;
  let everConnected = false;
  function showLink(up) {
    link.hidden = up;
    link.textContent = text('lost', 'Connection lost \u2013 trying again\u2026');
    document.documentElement.classList.toggle('stale', !up && everConnected);
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    let socket;
    try {
      socket = new WebSocket(scheme + location.host + '/live');
    } catch (e) {
      retry();
      return;
    }
    socket.onopen = () => {
      delay = 500;
      everConnected = true;
    };
    socket.onmessage = (event) => {
      let state;
      try {
        state = JSON.parse(event.data);
      } catch (e) {
        return;
      }
      render(state);
      showLink(true);
    };
    socket.onclose = () => {
      showLink(false);
      retry();
    };
  }

  function retry() {
    setTimeout(connect, delay * (0.75 + Math.random() * 0.5));
    delay = Math.min(delay * 2, 8000);
  }

  connect();
})();
